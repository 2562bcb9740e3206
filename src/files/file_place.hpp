// Command-line file names of the form FILE:LINE and FILE:LINE:COL, as
// compilers and grep print them: the file is opened at that place.
#pragma once
#include <cstdint>
#include <string>

struct Buffer;

struct ArgumentPlace {
    std::string file;
    int32_t line = 0;   // 1-based; 0: no place was given
    int32_t column = 0; // 1-based character of the line; 0: the line's start
};

// Splits "name:12" or "name:12:5" (a trailing ":" allowed, as grep -n and
// compilers leave one) when the whole argument names no existing file and
// the part before the numbers does. Anything else is a plain file name.
ArgumentPlace split_file_place(const std::string& arg);
// Puts the saved point of a buffer just read at its command-line place,
// clamped to the text (a line past the end goes to the last line).
void go_to_open_place(Buffer* bp);
