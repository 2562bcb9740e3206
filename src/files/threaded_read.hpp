// Reading a large file on several threads: each builds the line records of
// one stretch of the file, and the stretches are linked in order at the end.
#pragma once

struct Buffer;

// Appends the open file's lines to bp when the file is large enough to gain
// by threads (see file_shared_descriptor), adding them to `count`, and sets
// `status` to what ended the read (FIO_EOF, or FIO_ERROR, FIO_NO_MEMORY,
// FIO_ABORTED after the lines before the stop). False when nothing was read
// so: the file is then read line by line from its start.
bool read_in_threads(Buffer* bp, int& count, int& status);
