// The file I/O layer: the only path between buffer text and disk files. One
// file is open at a time and moves line by line; this layer decides the line
// ends on both sides and runs the line cipher over each line while the
// current transfer is enciphered.
#pragma once
#include <cstddef>
#include <string>

#include "core/core.hpp"

inline constexpr int FIO_OK = 0;
inline constexpr int FIO_NOT_FOUND = 1;
inline constexpr int FIO_EOF = 2;
inline constexpr int FIO_ERROR = 3;
inline constexpr int FIO_NO_MEMORY = 4;

// Beyond the statuses of every file layer: a read stopped by the abort key,
// and a line longer than a line can hold (refused as soon as it is).
inline constexpr int FIO_ABORTED = 5;
inline constexpr int FIO_TOO_LONG = 6;

// FIO_OK, FIO_NOT_FOUND when there is no such file, or FIO_ERROR when the
// file exists but cannot be read (no permission, a directory, a device);
// shows nothing. file_open_error() then gives the system error number (0 for
// a device) and file_open_error_text() what to tell the user. A FIFO or a
// pipe is read as it comes, waiting without holding up the abort key.
int file_open_read(const std::string& name);
int file_open_error();
const char* file_open_error_text();
// Mode "w" creates or truncates, "a" appends (after a line end of its own
// when the file did not end in one). Each line ends with $lterm when it is
// set, else with its own line end.
int file_open_write(const std::string& name, const char* mode);
// Takes over an already open descriptor for writing (the safe-save copy).
int file_adopt_write(int fd);
// Writes out what is buffered, flushes written data to disk, closes.
int file_close();
// LE_NONE leaves the line without a line end (a last line that had none in
// the file).
int file_put_line(const char* text, size_t length, LineEnd end = LE_LF);
// FIO_OK with the line in file_line() (NUL after it) and its line end in
// file_line_end(), or FIO_EOF, FIO_ERROR, FIO_NO_MEMORY, FIO_ABORTED (the
// abort key was typed; a line read in part comes first) or FIO_TOO_LONG.
// While reading takes long, the message line tells how far it got.
int file_get_line(size_t& length);
const char* file_line();
LineEnd file_line_end();
// After FIO_OK, a long line gathered from several blocks can be taken over
// instead of copied: its heap block (free() it), with room for a line header
// in front of the text and `capacity` bytes of text room. Null otherwise.
void* file_take_line(size_t& capacity);
// For reading a large file on several threads: the descriptor of the file
// open for reading, with its size, when it is a regular file not enciphered
// and not read from yet; -1 otherwise. Only pread() may be used on it.
int file_shared_descriptor(long long& size);
// While other threads read the open file and `bytes` of it came in so far:
// shows the progress as file_get_line does. False once the abort key was
// typed.
bool file_read_goes_on(long long bytes);
// Set for one transfer by prepare_crypt_key.
void file_set_cipher(bool on);
bool file_exists(const std::string& file_name);
