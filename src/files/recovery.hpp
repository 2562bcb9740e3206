// Recovery files: a changed buffer with a file is copied, every $recover
// seconds of idle time (30; 0 turns it off) and after 300 changes, to
// ".NAME.qv-recover" beside its file, so that even a kill -9 or a power cut
// loses little. The copy is written between keys, a few lines at a time,
// through a temporary file renamed over the old copy; it is removed when the
// buffer is saved or its changes are discarded. Opening a file whose
// recovery file is newer offers to use it.
#pragma once
#include <string>

struct Buffer;

inline constexpr int RECOVER_CHANGES = 300;

// The recovery file of a file: ".NAME.qv-recover" in its directory.
std::string recovery_file_name(const std::string& file_name);
// Called by the command loop between commands: counts the changes made to
// the current buffer, and notices buffers saved, discarded or gone.
void recovery_between_commands(long now_ms);
// While waiting for a key: milliseconds until recovery work is due (0: now,
// -1: none), and a piece of that work, which stops as soon as key_waiting()
// says a key has come.
int recovery_due_ms(long now_ms);
void recovery_run(long now_ms, bool (*key_waiting)());
// A normal exit: whatever was left unsaved was given up.
void recovery_forget_all();
// After a file is read into bp: when its recovery file is newer, asks
// "Recovery file found (DATE)..use it"; yes reads it into the buffer.
void offer_recovery(Buffer* bp);
// The monotonic clock in milliseconds.
long monotonic_ms();
