// File locks: a small text file in a `_xlk` directory beside each edited
// file tells other editors who is editing it.
#pragma once
#include <string>

// TRUE, or ABORT when the file should be opened for viewing only.
int lock_file(const std::string& file_name);
// Releases every lock taken, newest first; FALSE when one could not be.
int unlock_all();
// Removes every lock file (and emptied directory) with plain system calls,
// for the signal handlers that end the editor; the table is left as it is.
void release_locks_on_signal();
