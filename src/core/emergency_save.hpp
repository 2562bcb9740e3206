// The emergency save: when the editor is killed by a signal or runs out of
// memory for good, every changed visible buffer is written beside its file
// as "<file>.save" (or "quorvex-<buffer>.save" in the current directory, or
// in HOME, for a buffer without a file), never overwriting anything.
#pragma once

// Writes the changed buffers with plain system calls and no allocation, so
// it may run inside a signal handler. Returns how many buffers were saved.
int emergency_save();
// After the terminal is restored: lists the files written on standard error.
void report_emergency_save();
// Where text is read or inserted and the heap refused: when requests have
// been refused twice in a row with no undo history left to give up, memory
// is gone for good, and the changed buffers are saved before the editor
// ends with status 2. Otherwise it returns and the caller reports the
// failure as usual.
void check_memory_for_good();
