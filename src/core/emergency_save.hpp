// The emergency save: when the editor is killed by a signal or can no longer
// go on for want of memory, every changed visible buffer is written to a
// new file: "<file>.save" beside its file, else "quorvex-<buffer>.save" in
// the current directory, else in HOME. Each goes through a temporary file
// that is renamed only once it is whole; nothing existing is overwritten and
// no link is followed.
#pragma once

struct Buffer;

// Writes the buffer's text to fd as its save would; false with a reason on
// failure. Registered by the file layer (it owns line ends and the cipher);
// must be async-signal-safe.
using EmergencyWriter = bool (*)(int fd, const Buffer* bp, const char** why);
void set_emergency_writer(EmergencyWriter writer);

// HOME as it is now (it is read once at start-up: a signal handler may not).
void remember_home_for_emergency_save();
// Writes the changed buffers with plain system calls and no allocation, so
// it may run inside a signal handler. Returns how many changed buffers it
// found (saved or not).
int emergency_save();
// A second signal stops the save: the temporary file being written goes.
void abandon_emergency_save();
// After the terminal is restored: says on standard error where each buffer
// went, or that it could not be saved.
void report_emergency_save();
// An allocation the editor cannot go on without has failed: the changed
// buffers are saved, the locks released, and the editor ends with status 2.
[[noreturn]] void end_for_want_of_memory();
// How the locks are released at that point (the file layer registers it;
// async-signal-safe).
void set_emergency_lock_release(void (*release)());
// Releases the locks through the registered release (signal-safe).
void release_locks_in_emergency();
