// The temporary file a save is writing at this moment, so that an editor
// ended by a signal in the middle of the save removes it instead of leaving
// a half-written file beside the real one.
#pragma once

// From the moment the file exists (opened exclusively, `leaf` a name in the
// directory open as `dir_fd`) until it is renamed or removed. The name is
// copied; texts longer than a file name component are not recorded.
void pending_temp_register(int dir_fd, const char* leaf);
void pending_temp_forget();
// Async-signal-safe: removes the recorded file, if any, and forgets it.
void remove_pending_temp();
