#include "core/emergency_save.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/alloc.hpp"
#include "core/buffer.hpp"
#include "core/pending_temp.hpp"
#include "display/terminal_modes.hpp"
#include "input/editor.hpp"

namespace {

// Everything lives in static storage: no allocation in a signal handler.
constexpr size_t PATH_BYTES = 4096;
constexpr int MAX_REPORTED = 64;
char written[MAX_REPORTED][PATH_BYTES];
int written_count = 0;
char home_dir[PATH_BYTES];

// Appends src to dst (size PATH_BYTES); false when it does not fit.
bool append(char* dst, const char* src, size_t len) {
    size_t used = std::strlen(dst);
    if (used + len + 1 > PATH_BYTES) return false;
    std::memcpy(dst + used, src, len);
    dst[used + len] = '\0';
    return true;
}
bool append(char* dst, const char* src) {
    return append(dst, src, std::strlen(src));
}

void append_number(char* dst, int n) {
    char digits[16];
    int i = 0;
    do digits[i++] = static_cast<char>('0' + n % 10);
    while ((n /= 10) > 0 && i < 15);
    char reversed[16];
    for (int k = 0; k < i; ++k) reversed[k] = digits[i - 1 - k];
    append(dst, reversed, static_cast<size_t>(i));
}

bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Opens "<base>", then "<base>.1", "<base>.2", ... exclusively, never
// following a link planted at the name. Leaves the chosen name in path.
int open_new(char* path, const char* base) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path[0] = '\0';
        if (!append(path, base)) return -1;
        if (attempt > 0) {
            append(path, ".");
            append_number(path, attempt);
        }
        int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool write_buffer_lines(int fd, const Buffer* bp) {
    const char* end = bp->file_crlf ? "\r\n" : "\n";
    size_t end_len = bp->file_crlf ? 2 : 1;
    const Line* hp = bp->header_line;
    // A narrowed buffer's hidden lines are saved too.
    for (const Line* lp = bp->hidden_top; lp; lp = lp->next) {
        if (!write_all(fd, lp->text(), static_cast<size_t>(lp->used)) ||
            !write_all(fd, end, end_len))
            return false;
    }
    for (const Line* lp = hp->next; lp != hp; lp = lp->next) {
        if (!write_all(fd, lp->text(), static_cast<size_t>(lp->used))) return false;
        if (!write_all(fd, end, end_len)) return false;
    }
    for (const Line* lp = bp->hidden_bottom; lp; lp = lp->next) {
        if (!write_all(fd, lp->text(), static_cast<size_t>(lp->used)) ||
            !write_all(fd, end, end_len))
            return false;
    }
    return true;
}

// Buffer names may hold "/" and other odd bytes: keep a safe file name.
void append_safe_name(char* dst, const std::string& name) {
    for (char c : name) {
        char s[2] = {(c == '/' || c == '\0' || static_cast<unsigned char>(c) < 0x20) ? '_' : c, 0};
        append(dst, s, 1);
    }
}

bool save_one(const Buffer* bp, char* path) {
    char base[PATH_BYTES] = "";
    int fd = -1;
    if (!bp->file_name.empty()) {
        append(base, bp->file_name.c_str());
        append(base, ".save");
        fd = open_new(path, base);
    }
    if (fd < 0) {
        base[0] = '\0';
        append(base, "quorvex-");
        append_safe_name(base, bp->name);
        append(base, ".save");
        fd = open_new(path, base);
    }
    if (fd < 0 && home_dir[0]) {
        base[0] = '\0';
        append(base, home_dir);
        append(base, "/quorvex-");
        append_safe_name(base, bp->name);
        append(base, ".save");
        fd = open_new(path, base);
    }
    if (fd < 0) return false;
    bool ok = write_buffer_lines(fd, bp);
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}

// HOME is read once at start-up, outside any signal handler.
const bool home_known = [] {
    if (const char* home = std::getenv("HOME")) {
        std::strncpy(home_dir, home, PATH_BYTES - 1);
    }
    return true;
}();

StateReset reset_written([] { written_count = 0; });

} // namespace

int emergency_save() {
    remove_pending_temp(); // a save cut short by the signal leaves nothing behind
    int saved = 0;
    for (const Buffer* bp = ed.buffer_list; bp; bp = bp->next) {
        if (!(bp->flags & BF_CHANGED) || (bp->flags & BF_INVISIBLE)) continue;
        char* slot = written[written_count < MAX_REPORTED ? written_count : MAX_REPORTED - 1];
        if (save_one(bp, slot)) {
            ++saved;
            if (written_count < MAX_REPORTED) ++written_count;
        }
    }
    return saved;
}

void report_emergency_save() {
    for (int i = 0; i < written_count; ++i) {
        const char* lead = "quorvex: saved ";
        write_all(2, lead, std::strlen(lead));
        write_all(2, written[i], std::strlen(written[i]));
        write_all(2, "\n", 1);
    }
    written_count = 0;
}

void check_memory_for_good() {
    if (allocation_give_ups_in_a_row() < 2) return;
    emergency_save();
    restore_terminal();
    const char* why = "quorvex: out of memory\n";
    write_all(2, why, std::strlen(why));
    report_emergency_save();
    ::_exit(2);
}
