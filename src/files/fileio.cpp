// The file I/O layer on POSIX. Reading takes large blocks and cuts lines out
// of them with memchr (one pass, no system call per byte); the line buffer
// grows by doubling and drops back to its small size after a long line.
// CR LF, a lone CR and a lone LF each end a line, and each line is told how
// it ended, so that it can be written back with the same bytes; every other
// byte, NUL and Ctrl-Z included, is data. A long read tells its progress and
// stops at the abort key; pipes and FIFOs are waited on with poll() so that
// the abort key is heard while no data comes. Writing collects lines in a
// block buffer.
#include "files/fileio.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/cipher.hpp"
#include "files/line_end_scan.hpp"
#include "files/sysio.hpp"

namespace {

constexpr size_t LINE_START = 128;
constexpr size_t TAKEN_FROM = 128 * 1024; // shorter lines are copied
constexpr size_t BLOCK = 256 * 1024;
// Writing gathers lines into a larger block: fewer calls, and the disk is
// told to start on each stretch of this many bytes while the next ones are
// gathered, so that the flush at the end waits only for the last of them.
constexpr size_t WRITE_BLOCK = 1024 * 1024;
constexpr off_t WRITEBACK_EVERY = 8 * 1024 * 1024;
constexpr long POLL_MS = 5;            // how long a pipe read waits between looks at the keyboard
constexpr long PROGRESS_EVERY_MS = 50; // how often the progress figure is worked out
constexpr long PROGRESS_MS = 500;      // a read shorter than this shows no progress

struct FileState {
    int fd = -1;
    bool writing = false;
    bool regular = false;
    bool end_of_data = false;
    int open_error = 0;
    const char* open_error_text = nullptr;
    // Reading.
    bool stream = false; // a pipe or FIFO: waited on with poll()
    char* block = nullptr;
    size_t pos = 0, end = 0;
    LineEndScan line_ends{};
    bool at_eof = false;
    int stop = 0; // FIO_ABORTED or FIO_TOO_LONG once the read was stopped
    // A line that spans blocks is gathered here, after room for a line
    // header, so that a long one can become the buffer's line as it is.
    char* line = nullptr;
    size_t capacity = 0; // bytes of text room

    char* result = nullptr; // the last line read: in the block or in `line`
    LineEnd result_end = LE_LF;
    // Progress of a read.
    long long file_size = 0; // of a regular file, for the percentage
    long long bytes_read = 0;
    long started_ms = 0, checked_ms = 0;
    int shown_progress = -1;
    // Writing.
    bool write_failed = false;
    bool break_first = false; // an appended text starts with a line end
    size_t used = 0;
    off_t written = 0, written_back = 0; // bytes written, and sent to the disk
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

bool alloc_block(size_t size = BLOCK) {
    fs.block = static_cast<char*>(alloc_or_reclaim(size));
    return fs.block != nullptr;
}

long now_ms() {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// "[Reading file 37%]", or how much came so far from a pipe; written only
// when the figure changed.
void show_progress() {
    int figure =
        fs.stream || fs.file_size <= 0
            ? static_cast<int>(fs.bytes_read >> 20)
            : static_cast<int>(std::min<long long>(99, fs.bytes_read * 100 / fs.file_size));
    if (figure == fs.shown_progress) return;
    fs.shown_progress = figure;
    if (fs.stream && fs.bytes_read == 0)
        message_write("[Reading file, waiting for data]");
    else if (fs.stream || fs.file_size <= 0)
        message_write("[Reading file, %d MB so far]", figure);
    else
        message_write("[Reading file %d%%]", figure);
}

// The abort key stops the read: it is looked for at every call, which the
// terminal layer keeps to a system call every few milliseconds, since it
// counts the calls between two. After PROGRESS_MS the message line tells how
// far the read got. False once the read is to stop.
bool keep_reading() {
    if (abort_key_typed()) {
        fs.stop = FIO_ABORTED;
        return false;
    }
    long now = now_ms();
    if (now - fs.checked_ms < PROGRESS_EVERY_MS) return true;
    fs.checked_ms = now;
    if (now - fs.started_ms >= PROGRESS_MS) show_progress();
    return true;
}

// One read of a pipe or FIFO: waits for data (or for the writer to go) in
// short polls, so that the abort key is heard meanwhile.
ssize_t read_stream() {
    for (;;) {
        struct pollfd p = {fs.fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(POLL_MS));
        if (ready < 0 && errno != EINTR) return -1;
        if (ready > 0) {
            ssize_t got = sys_read(fs.fd, fs.block, BLOCK);
            if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return got;
        }
        if (!keep_reading()) return 0;
    }
}

// Refills the read block; false at the end of the file, on an error or when
// the read was stopped.
bool fill() {
    if (fs.stop) fs.at_eof = true;
    if (fs.at_eof) return false;
    ssize_t got = fs.stream ? read_stream() : sys_read(fs.fd, fs.block, BLOCK);
    if (got > 0) {
        fs.bytes_read += got;
        // Stopped: this block is still taken, then the read ends.
        if (!keep_reading()) fs.at_eof = true;
    } else {
        fs.at_eof = true;
        if (got < 0) fs.open_error = errno ? errno : EIO;
        return false;
    }
    fs.pos = 0;
    fs.end = static_cast<size_t>(got);
    fs.line_ends.forget();
    return true;
}

char* gathered() {
    return fs.line + HEAP_LINE_HEAD;
}

bool grow_line(size_t need) {
    if (need <= fs.capacity) return true;
    size_t cap = fs.capacity;
    while (cap < need) cap *= 2;
    auto* grown = static_cast<char*>(realloc_or_reclaim(fs.line, HEAP_LINE_HEAD + cap + 1));
    if (!grown) return false;
    fs.line = grown;
    fs.capacity = cap;
    return true;
}

// Writes bytes straight from where they are; a short write is continued.
void write_through(const char* text, size_t n) {
    while (n > 0 && !fs.write_failed) {
        ssize_t put = sys_write(fs.fd, text, n);
        if (put <= 0) {
            fs.write_failed = true;
            break;
        }
        text += put;
        n -= static_cast<size_t>(put);
        fs.written += put;
    }
}

// Starts the disk writing what was written so far of a regular file,
// without waiting for it; the fsync at the close still waits for all of it.
void start_writeback() {
    if (!fs.regular || fs.written - fs.written_back < WRITEBACK_EVERY) return;
    ::sync_file_range(fs.fd, fs.written_back, fs.written - fs.written_back, SYNC_FILE_RANGE_WRITE);
    fs.written_back = fs.written;
}

// Writes the block buffer out; an error is kept.
void flush_block() {
    write_through(fs.block, fs.used);
    fs.used = 0;
    start_writeback();
}

void emit(const char* text, size_t n, bool encipher) {
    if (n >= WRITE_BLOCK && !encipher) {
        // A long line goes out from the line itself, not through the block,
        // in stretches that the disk is set to write one by one.
        flush_block();
        for (size_t k; n > 0 && !fs.write_failed; text += k, n -= k) {
            k = std::min(n, static_cast<size_t>(WRITEBACK_EVERY));
            write_through(text, k);
            start_writeback();
        }
        return;
    }
    while (n > 0 && !fs.write_failed) {
        if (fs.used == WRITE_BLOCK) flush_block();
        size_t k = WRITE_BLOCK - fs.used < n ? WRITE_BLOCK - fs.used : n;
        std::memcpy(fs.block + fs.used, text, k);
        if (encipher) cipher_apply(fs.block + fs.used, k);
        fs.used += k;
        text += k;
        n -= k;
    }
}

// An appended text must not run on from the last line of a file that has
// no line end there. (The descriptor written is write-only: the file is
// looked at through one of its own.)
bool ends_without_line_end(const std::string& name) {
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    char last = '\n';
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        ::pread(fd, &last, 1, st.st_size - 1) != 1)
        last = '\n';
    ::close(fd);
    return last != '\n' && last != '\r';
}

int open_for_writing(int fd) {
    if (!alloc_block(WRITE_BLOCK)) {
        ::close(fd);
        return FIO_NO_MEMORY;
    }
    struct stat st;
    bool known = ::fstat(fd, &st) == 0;
    fs.fd = fd;
    fs.writing = true;
    fs.regular = known && S_ISREG(st.st_mode);
    return FIO_OK;
}

// Opening a new transfer forgets the last one, but for the cipher switch.
void start_transfer() {
    bool cipher = fs.cipher_on;
    release();
    fs.cipher_on = cipher;
}

} // namespace

void file_set_cipher(bool on) {
    fs.cipher_on = on;
}

int file_open_read(const std::string& name) {
    start_transfer();
    // Not blocking: opening a FIFO must not wait for its writer here.
    int fd = sys_open(name.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        fs.open_error = errno;
        return errno == ENOENT || errno == ENOTDIR ? FIO_NOT_FOUND : FIO_ERROR;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) st.st_mode = S_IFREG;
    if (S_ISDIR(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        // A device has no text to edit: /dev/urandom would be read until
        // memory ran out, a terminal would take the keys.
        ::close(fd);
        fs.open_error = S_ISDIR(st.st_mode) ? EISDIR : 0;
        if (!fs.open_error) fs.open_error_text = "not a regular file";
        return FIO_ERROR;
    }
    if (!alloc_block()) {
        ::close(fd);
        fs.open_error = ENOMEM;
        return FIO_ERROR;
    }
    fs.fd = fd;
    fs.stream = !S_ISREG(st.st_mode);
    fs.file_size = S_ISREG(st.st_mode) ? st.st_size : 0;
    fs.started_ms = fs.checked_ms = now_ms();
    return FIO_OK;
}

int file_open_error() {
    return fs.open_error;
}

const char* file_open_error_text() {
    return fs.open_error_text ? fs.open_error_text : std::strerror(fs.open_error);
}

int file_open_write(const std::string& name, const char* mode) {
    start_transfer();
    bool append = mode[0] == 'a';
    int flags = O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
    int fd = sys_open(name.c_str(), flags, 0666);
    if (fd < 0) {
        fs.open_error = errno;
        message_write("Cannot open file for writing");
        return FIO_ERROR;
    }
    int status = open_for_writing(fd);
    fs.break_first = append && ends_without_line_end(name);
    if (status != FIO_OK) message_write("Cannot open file for writing");
    return status == FIO_OK ? FIO_OK : FIO_ERROR;
}

int file_adopt_write(int fd) {
    start_transfer();
    return open_for_writing(fd) == FIO_OK ? FIO_OK : FIO_ERROR;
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
    start_transfer();
    return status;
}

int file_put_line(const char* text, size_t length, LineEnd end) {
    std::string_view terminator = settings.lterm.empty() ? line_end_text(end) : settings.lterm;
    size_t room = WRITE_BLOCK - fs.used;
    if (!fs.break_first && !fs.cipher_on && !fs.write_failed &&
        length + terminator.size() <= room) {
        // The common case: the line and its end fit the block as they are.
        if (length > 0) std::memcpy(fs.block + fs.used, text, length);
        if (!terminator.empty())
            std::memcpy(fs.block + fs.used + length, terminator.data(), terminator.size());
        fs.used += length + terminator.size();
        return FIO_OK;
    }
    if (fs.break_first) {
        fs.break_first = false;
        emit(terminator.empty() ? "\n" : terminator.data(),
             terminator.empty() ? 1 : terminator.size(), false);
    }
    emit(text, length, fs.cipher_on);
    emit(terminator.data(), terminator.size(), false);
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
    fs.line = static_cast<char*>(alloc_or_reclaim(HEAP_LINE_HEAD + LINE_START + 1));
    if (!fs.line) return false;
    fs.capacity = LINE_START;
    return true;
}

// Moves past the line end at the read position and tells which it was. A CR
// last in the block needs the next block to tell CR LF from a lone CR: a line
// still in the block is first moved to the line buffer (`count` bytes).
bool take_line_end(size_t count) {
    char ended_by = fs.block[fs.pos++];
    fs.result_end = LE_LF;
    if (ended_by == '\n') return true;
    fs.result_end = LE_CR;
    if (fs.pos == fs.end) {
        if (fs.result) {
            if (!ensure_line() || !grow_line(count)) return false;
            std::memcpy(gathered(), fs.result, count);
            fs.result = nullptr;
        }
        if (!fill()) return true; // the error or stop is told next time
    }
    if (fs.block[fs.pos] == '\n') {
        ++fs.pos;
        fs.result_end = LE_CRLF;
    }
    return true;
}

// The next LF or CR at or after the read position, or the block's end.
size_t next_line_end() {
    return fs.line_ends.next(fs.block, fs.pos, fs.end);
}

// A line of a regular file that has grown this long is measured ahead on
// the disk before more of it is gathered, so that one too long to hold is
// refused without first taking the memory.
constexpr size_t LOOK_AHEAD_FROM = 64u << 20;

// Whether the line, `count` bytes so far and going on past the block, ends
// within the longest line a line can hold.
bool line_ends_in_time(size_t count) {
    const off_t reading_at = ::lseek(fs.fd, 0, SEEK_CUR);
    if (reading_at < 0) return true; // cannot look: gathered and judged as it comes
    off_t at = reading_at;
    char* scan = static_cast<char*>(std::malloc(BLOCK));
    if (!scan) return true;
    bool ends = false;
    while (count <= static_cast<size_t>(MAX_LINE_BYTES) && keep_reading()) {
        // A hole of a sparse file reads as NULs, no line end: skipped.
        off_t data = ::lseek(fs.fd, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) data = fs.file_size; // a hole to the end
        if (data > at) {
            count += static_cast<size_t>(data - at);
            at = data;
            continue;
        }
        ssize_t got = ::pread(fs.fd, scan, BLOCK, at);
        if (got <= 0) {
            ends = true; // the end of the file ends the line
            break;
        }
        size_t n = static_cast<size_t>(got);
        const char* lf = static_cast<const char*>(std::memchr(scan, '\n', n));
        const char* cr = static_cast<const char*>(std::memchr(scan, '\r', lf ? lf - scan : n));
        const char* stop = cr ? cr : lf;
        if (stop) {
            ends = count + static_cast<size_t>(stop - scan) <= static_cast<size_t>(MAX_LINE_BYTES);
            break;
        }
        count += n;
        at += got;
    }
    std::free(scan);
    ::lseek(fs.fd, reading_at, SEEK_SET);
    return ends || fs.stop == FIO_ABORTED;
}

// A line longer than a line can hold ends the read at once, before its
// bytes take any more memory.
int refuse_long_line() {
    std::free(fs.line);
    fs.line = nullptr;
    fs.capacity = 0;
    fs.end_of_data = true;
    fs.stop = FIO_TOO_LONG;
    return FIO_TOO_LONG;
}

// Reads the rest of a line that spans blocks straight into the line buffer,
// a block's worth at a time, instead of through the read block: a line of
// megabytes is then copied once, by the system. What follows the line's end
// in the last read goes to the read block, where reading goes on. False
// when the line grew too long or memory ran out (`refused` tells which).
bool gather_rest_of_line(size_t& count, bool& refused) {
    refused = false;
    for (;;) {
        if (!grow_line(count + BLOCK)) return false;
        char* at = gathered() + count;
        ssize_t got = sys_read(fs.fd, at, BLOCK);
        if (got <= 0) {
            if (got < 0) fs.open_error = errno ? errno : EIO;
            fs.at_eof = true;
            fs.pos = fs.end = 0;
            return true;
        }
        fs.bytes_read += got;
        auto n = static_cast<size_t>(got);
        const char* lf = static_cast<const char*>(std::memchr(at, '\n', n));
        const char* cr = static_cast<const char*>(std::memchr(at, '\r', lf ? lf - at : n));
        const char* stop = cr ? cr : lf;
        size_t taken = stop ? static_cast<size_t>(stop - at) : n;
        if (count + taken > static_cast<size_t>(MAX_LINE_BYTES) ||
            (count < LOOK_AHEAD_FROM && count + taken >= LOOK_AHEAD_FROM && !stop &&
             !line_ends_in_time(count + taken))) {
            refused = true;
            return false;
        }
        count += taken;
        bool goes_on = keep_reading();
        if (stop || !goes_on) {
            // Stopped: what was read is still taken, then the read ends.
            if (!goes_on) fs.at_eof = true;
            fs.end = n - taken;
            std::memcpy(fs.block, at + taken, fs.end);
            fs.pos = 0;
            fs.line_ends.forget();
            return true;
        }
    }
}

} // namespace

int file_get_line(size_t& length) {
    length = 0;
    fs.result = nullptr;
    if (fs.end_of_data) return fs.stop ? fs.stop : FIO_EOF;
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
            fs.end_of_data = true;
            if (count == 0 && !spans) return fs.stop ? fs.stop : FIO_EOF;
            fs.result_end = LE_NONE; // a last line without a line end
            break;
        }
        size_t stop = next_line_end();
        size_t n = stop - fs.pos;
        if (count + n > static_cast<size_t>(MAX_LINE_BYTES)) return refuse_long_line();
        // Once, when a line first spans this much: measured ahead.
        if (!fs.stream && stop == fs.end && count < LOOK_AHEAD_FROM &&
            count + n >= LOOK_AHEAD_FROM && !line_ends_in_time(count + n))
            return refuse_long_line();
        if (!spans && stop != fs.end) {
            // The whole line lies in the block: it is handed out where it
            // is, its line end overwritten by the NUL after it.
            fs.result = fs.block + fs.pos;
            count = n;
            fs.pos = stop;
            if (!take_line_end(count)) return FIO_NO_MEMORY;
            if (fs.result) fs.result[count] = '\0';
            break;
        }
        if (!ensure_line() || !grow_line(count + n)) return FIO_NO_MEMORY;
        std::memcpy(gathered() + count, fs.block + fs.pos, n);
        count += n;
        spans = true;
        fs.pos = stop;
        if (stop == fs.end) {
            // The line goes on past the block: a file's rest of it is read
            // in place; a pipe's comes block by block.
            if (fs.stream || fs.at_eof) continue;
            bool refused;
            if (!gather_rest_of_line(count, refused))
                return refused ? refuse_long_line() : FIO_NO_MEMORY;
            continue;
        }
        if (!take_line_end(count)) return FIO_NO_MEMORY;
        break;
    }
    if (!fs.result) {
        if (!ensure_line()) return FIO_NO_MEMORY;
        fs.result = gathered();
        fs.result[count] = '\0';
    }
    if (fs.cipher_on) cipher_apply(fs.result, count);
    length = count;
    return FIO_OK;
}

int file_shared_descriptor(long long& size) {
    if (fs.fd < 0 || fs.writing || fs.stream || fs.cipher_on || fs.bytes_read > 0) return -1;
    size = fs.file_size;
    return fs.fd;
}

bool file_read_goes_on(long long bytes) {
    fs.bytes_read = bytes;
    return keep_reading();
}

const char* file_line() {
    return fs.result;
}

LineEnd file_line_end() {
    return fs.result_end;
}

void* file_take_line(size_t& capacity) {
    if (!fs.line || fs.result != gathered() || fs.capacity < TAKEN_FROM) return nullptr;
    void* storage = fs.line;
    capacity = fs.capacity;
    fs.line = nullptr;
    fs.capacity = 0;
    fs.result = nullptr;
    return storage;
}

bool file_exists(const std::string& file_name) {
    // Outside the seam: it asks a question and moves no data.
    int fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
