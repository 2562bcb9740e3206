// The file I/O layer on POSIX. Reading takes large blocks and cuts lines out
// of them with memchr (one pass, no system call per byte); the line buffer
// grows by doubling and drops back to its small size after a long line.
// CR LF, a lone CR and a lone LF each end a line; every other byte, NUL and
// Ctrl-Z included, is data. Writing collects lines in a block buffer.
#include "files/fileio.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/alloc.hpp"
#include "display/message.hpp"
#include "files/cipher.hpp"
#include "files/sysio.hpp"
#include "input/editor.hpp"

namespace {

constexpr size_t LINE_START = 128;
constexpr size_t BLOCK = 256 * 1024;

struct FileState {
    int fd = -1;
    bool writing = false;
    bool regular = false;
    bool end_of_data = false;
    int open_error = 0;
    // Reading.
    char* block = nullptr;
    size_t pos = 0, end = 0;
    size_t next_lf = 0;    // position of the next LF in the block, or end
    bool lf_known = false; // next_lf is valid for the current block
    size_t next_cr = 0;    // the same for CR
    bool cr_known = false;
    bool check_lf = false; // a CR ended the last line: an LF next belongs to it
    bool at_eof = false;
    char* line = nullptr; // a line that spans blocks is gathered here
    size_t capacity = 0;
    char* result = nullptr; // the last line read: in the block or in `line`
    FileShape shape;
    // Writing.
    bool crlf = false;
    bool write_failed = false;
    size_t used = 0;
    bool cipher_on = false;
};
FileState fs;

void release() {
    std::free(fs.block);
    std::free(fs.line);
    fs = FileState{};
}
StateReset reset_fio([] {
    if (fs.fd >= 0) ::close(fs.fd);
    release();
});

bool alloc_block() {
    fs.block = static_cast<char*>(alloc_or_reclaim(BLOCK));
    return fs.block != nullptr;
}

// Refills the read block; false at the end of the file or on an error.
bool fill() {
    if (fs.at_eof) return false;
    ssize_t got = sys_read(fs.fd, fs.block, BLOCK);
    if (got <= 0) {
        fs.at_eof = true;
        if (got < 0) fs.open_error = errno ? errno : EIO;
        return false;
    }
    fs.pos = 0;
    fs.end = static_cast<size_t>(got);
    fs.lf_known = false;
    fs.cr_known = false;
    return true;
}

bool grow_line(size_t need) {
    if (need <= fs.capacity) return true;
    size_t cap = fs.capacity;
    while (cap < need) cap *= 2;
    auto* grown = static_cast<char*>(realloc_or_reclaim(fs.line, cap + 1));
    if (!grown) return false;
    fs.line = grown;
    fs.capacity = cap;
    return true;
}

// Writes the block buffer out; a short write is continued, an error is kept.
void flush_block() {
    size_t done = 0;
    while (done < fs.used && !fs.write_failed) {
        ssize_t put = sys_write(fs.fd, fs.block + done, fs.used - done);
        if (put <= 0) {
            fs.write_failed = true;
            break;
        }
        done += static_cast<size_t>(put);
    }
    fs.used = 0;
}

void emit(const char* text, size_t n, bool encipher) {
    while (n > 0 && !fs.write_failed) {
        if (fs.used == BLOCK) flush_block();
        size_t k = BLOCK - fs.used < n ? BLOCK - fs.used : n;
        std::memcpy(fs.block + fs.used, text, k);
        if (encipher) cipher_apply(fs.block + fs.used, k);
        fs.used += k;
        text += k;
        n -= k;
    }
}

int open_for_writing(int fd, bool crlf) {
    if (!alloc_block()) {
        ::close(fd);
        return FIO_NO_MEMORY;
    }
    struct stat st;
    fs.fd = fd;
    fs.writing = true;
    fs.regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    fs.crlf = crlf;
    return FIO_OK;
}

} // namespace

void file_set_cipher(bool on) {
    fs.cipher_on = on;
}

int file_open_read(const std::string& name) {
    bool cipher = fs.cipher_on;
    release();
    fs.cipher_on = cipher;
    int fd = sys_open(name.c_str(), O_RDONLY);
    if (fd < 0) {
        fs.open_error = errno;
        return errno == ENOENT || errno == ENOTDIR ? FIO_NOT_FOUND : FIO_ERROR;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fs.open_error = EISDIR;
        return FIO_ERROR;
    }
    if (!alloc_block()) {
        ::close(fd);
        fs.open_error = ENOMEM;
        return FIO_ERROR;
    }
    fs.fd = fd;
    return FIO_OK;
}

int file_open_error() {
    return fs.open_error;
}

int file_open_write(const std::string& name, const char* mode, bool crlf) {
    bool cipher = fs.cipher_on;
    release();
    fs.cipher_on = cipher;
    int flags = O_WRONLY | O_CREAT | (mode[0] == 'a' ? O_APPEND : O_TRUNC);
    int fd = sys_open(name.c_str(), flags, 0666);
    if (fd < 0) {
        fs.open_error = errno;
        message_write("Cannot open file for writing");
        return FIO_ERROR;
    }
    int status = open_for_writing(fd, crlf);
    if (status != FIO_OK) message_write("Cannot open file for writing");
    return status == FIO_OK ? FIO_OK : FIO_ERROR;
}

int file_adopt_write(int fd, bool crlf) {
    bool cipher = fs.cipher_on;
    release();
    fs.cipher_on = cipher;
    return open_for_writing(fd, crlf) == FIO_OK ? FIO_OK : FIO_ERROR;
}

int file_close() {
    int status = FIO_OK;
    if (fs.fd >= 0 && fs.writing) {
        bool reported = fs.write_failed;
        flush_block();
        // The data must be on the disk before anyone renames the file over
        // an old one; devices and pipes have nothing to flush.
        if (!fs.write_failed && fs.regular && sys_fsync(fs.fd) != 0) fs.write_failed = true;
        if (fs.write_failed) {
            if (!reported) message_write("Write I/O error");
            status = FIO_ERROR;
        }
    }
    if (fs.fd >= 0 && sys_close(fs.fd) != 0) {
        message_write("Error closing file");
        status = FIO_ERROR;
    }
    bool cipher = fs.cipher_on;
    FileShape shape = fs.shape;
    release();
    fs.cipher_on = cipher;
    fs.shape = shape;
    return status;
}

int file_put_line(const char* text, size_t length, bool terminate) {
    emit(text, length, fs.cipher_on);
    if (terminate) {
        if (!settings.lterm.empty())
            emit(settings.lterm.data(), settings.lterm.size(), false);
        else if (fs.crlf)
            emit("\r\n", 2, false);
        else
            emit("\n", 1, false);
    }
    if (fs.write_failed) {
        message_write("Write I/O error");
        return FIO_ERROR;
    }
    return FIO_OK;
}

namespace {

// Makes sure the line buffer exists for a line that spans blocks.
bool ensure_line() {
    if (fs.line) return true;
    fs.line = static_cast<char*>(alloc_or_reclaim(LINE_START + 1));
    if (!fs.line) return false;
    fs.capacity = LINE_START;
    return true;
}

// Counts the line end just read and moves past it.
void take_line_end() {
    char ended_by = fs.block[fs.pos++];
    if (ended_by == '\n') {
        ++fs.shape.lf_ends;
    } else {
        ++fs.shape.cr_ends;
        fs.check_lf = true;
    }
    fs.shape.final_newline = true;
}

} // namespace

int file_get_line(size_t& length) {
    length = 0;
    fs.result = nullptr;
    if (fs.end_of_data) return FIO_EOF;
    if (fs.capacity > LINE_START) {
        std::free(fs.line);
        fs.line = nullptr;
        fs.capacity = 0;
    }

    size_t count = 0;
    bool spans = false; // part of the line is in the line buffer already
    for (;;) {
        if (fs.pos == fs.end && !fill()) {
            if (fs.open_error) {
                message_write("File read error");
                return FIO_ERROR;
            }
            if (count == 0 && !spans) return FIO_EOF;
            fs.end_of_data = true;
            fs.shape.final_newline = false;
            break;
        }
        if (fs.check_lf) {
            fs.check_lf = false;
            if (fs.block[fs.pos] == '\n') {
                ++fs.pos;
                --fs.shape.cr_ends;
                ++fs.shape.crlf_ends;
                continue;
            }
        }
        // The next LF is remembered per block, so that a file of CR-only
        // line ends is not searched to the end of the block for every line.
        if (!fs.lf_known || fs.next_lf < fs.pos) {
            auto* lf =
                static_cast<const char*>(std::memchr(fs.block + fs.pos, '\n', fs.end - fs.pos));
            fs.next_lf = lf ? static_cast<size_t>(lf - fs.block) : fs.end;
            fs.lf_known = true;
        }
        // The next CR likewise: a file without any costs one search a block.
        if (!fs.cr_known || fs.next_cr < fs.pos) {
            auto* cr =
                static_cast<const char*>(std::memchr(fs.block + fs.pos, '\r', fs.end - fs.pos));
            fs.next_cr = cr ? static_cast<size_t>(cr - fs.block) : fs.end;
            fs.cr_known = true;
        }
        size_t stop = std::min(fs.next_lf, fs.next_cr);
        size_t n = stop - fs.pos;
        if (!spans && stop != fs.end) {
            // The whole line lies in the block: it is handed out where it
            // is, its line end overwritten by the NUL after it.
            fs.result = fs.block + fs.pos;
            count = n;
            fs.pos = stop;
            take_line_end();
            fs.block[stop] = '\0';
            break;
        }
        if (!ensure_line() || !grow_line(count + n)) return FIO_NO_MEMORY;
        std::memcpy(fs.line + count, fs.block + fs.pos, n);
        count += n;
        spans = true;
        fs.pos = stop;
        if (stop == fs.end) continue; // the line goes on in the next block
        take_line_end();
        break;
    }
    if (!fs.result) {
        if (!ensure_line()) return FIO_NO_MEMORY;
        fs.result = fs.line;
        fs.line[count] = '\0';
    }
    if (fs.cipher_on) cipher_apply(fs.result, count);
    length = count;
    return FIO_OK;
}

const char* file_line() {
    return fs.result;
}

const FileShape& file_shape() {
    return fs.shape;
}

bool file_exists(const std::string& file_name) {
    // Outside the seam: it asks a question and moves no data.
    int fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
