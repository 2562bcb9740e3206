// The file I/O layer: the only path between buffer text and disk files. One
// file is open at a time and moves line by line; this layer decides the line
// ends on both sides and runs the line cipher over each line while the
// current transfer is enciphered.
#pragma once
#include <cstddef>
#include <string>

inline constexpr int FIO_OK = 0;
inline constexpr int FIO_NOT_FOUND = 1;
inline constexpr int FIO_EOF = 2;
inline constexpr int FIO_ERROR = 3;
inline constexpr int FIO_NO_MEMORY = 4;

// How the line ends of the file being read looked, so that a buffer can be
// written back the way its file was.
struct FileShape {
    long crlf_ends = 0;        // CR LF pairs
    long lf_ends = 0;          // lone LFs
    long cr_ends = 0;          // lone CRs
    bool final_newline = true; // the last line had a line end (or no lines)
    bool uses_crlf() const { return crlf_ends > 0 && lf_ends == 0; }
};

// FIO_OK, FIO_NOT_FOUND when there is no such file, or FIO_ERROR when the
// file exists but cannot be read (no permission, a directory); shows nothing.
// file_open_error() then gives the system error number.
int file_open_read(const std::string& name);
int file_open_error();
// Mode "w" creates or truncates, "a" appends. Each line ends with $lterm
// when it is set, else with CR LF when `crlf`, else with LF.
int file_open_write(const std::string& name, const char* mode, bool crlf);
// Takes over an already open descriptor for writing (the safe-save copy).
int file_adopt_write(int fd, bool crlf);
// Writes out what is buffered, flushes written data to disk, closes.
int file_close();
// `terminate` false leaves the line without a line end (a last line that
// had none in the file).
int file_put_line(const char* text, size_t length, bool terminate = true);
// FIO_OK with the line in file_line() (NUL after it), or FIO_EOF,
// FIO_ERROR, FIO_NO_MEMORY.
int file_get_line(size_t& length);
const char* file_line();
const FileShape& file_shape();
// Set for one transfer by prepare_crypt_key.
void file_set_cipher(bool on);
bool file_exists(const std::string& file_name);
