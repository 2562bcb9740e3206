#include "core/emergency_save.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/pending_temp.hpp"
#include "core/services.hpp"

namespace {

// Everything lives in static storage: no allocation in a signal handler.
constexpr size_t PATH_BYTES = 4096 + 64;
constexpr int MAX_REPORTED = 64;

struct Outcome {
    char buffer[NBUFN];
    char path[PATH_BYTES]; // where it went, or its file when it failed
    const char* why;       // null when saved
};
Outcome outcomes[MAX_REPORTED];
int outcome_count = 0;
int unlisted_saved = 0, unlisted_failed = 0;

char home_dir[PATH_BYTES];
char temp_path[PATH_BYTES]; // the temporary file being written, if any
EmergencyWriter writer = nullptr;
void (*lock_release)() = nullptr;

size_t length(const char* s) {
    return std::strlen(s);
}

// Appends src to dst (size PATH_BYTES); false when it does not fit.
bool append(char* dst, const char* src, size_t len) {
    size_t used = length(dst);
    if (used + len + 1 > PATH_BYTES) return false;
    std::memcpy(dst + used, src, len);
    dst[used + len] = '\0';
    return true;
}
bool append(char* dst, const char* src) {
    return append(dst, src, length(src));
}

bool append_number(char* dst, unsigned long n, unsigned base) {
    char digits[24];
    int i = 0;
    do digits[i++] = "0123456789abcdefghijklmnopqrstuvwxyz"[n % base];
    while ((n /= base) > 0 && i < 23);
    char reversed[24];
    for (int k = 0; k < i; ++k) reversed[k] = digits[i - 1 - k];
    return append(dst, reversed, static_cast<size_t>(i));
}

void write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return; // a closed standard error: nothing to tell
        p += w;
        n -= static_cast<size_t>(w);
    }
}
void say(const char* s) {
    write_all(2, s, length(s));
}

void copy_text(char* dst, size_t room, const char* src, size_t n) {
    if (n >= room) n = room - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// The directory part of path ("" or ending in "/") and the last component.
size_t directory_length(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? static_cast<size_t>(slash - path) + 1 : 0;
}

void sync_directory_of(const char* path) {
    char dir[PATH_BYTES] = "";
    size_t n = directory_length(path);
    if (n == 0)
        append(dir, ".");
    else
        append(dir, path, n);
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Opens a new temporary file beside final_base: ".<name>.qv-<pid><n>",
// exclusively and without following a link planted there.
int open_temporary(const char* final_base) {
    size_t dir_len = directory_length(final_base);
    static unsigned long counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path[0] = '\0';
        if (!append(temp_path, final_base, dir_len) || !append(temp_path, ".") ||
            !append(temp_path, final_base + dir_len) || !append(temp_path, ".qv-") ||
            !append_number(temp_path, static_cast<unsigned long>(::getpid()), 36) ||
            !append_number(temp_path, ++counter, 36)) {
            temp_path[0] = '\0';
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = ::open(temp_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    temp_path[0] = '\0';
    return -1;
}

// Gives the whole temporary file its name: "<base>", else "<base>.1", ...
// A hard link never replaces an existing name; where the file system has no
// hard links, a rename to a name that is free.
bool give_name(const char* final_base, char* path) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path[0] = '\0';
        if (!append(path, final_base)) return false;
        if (attempt > 0 && (!append(path, ".") || !append_number(path, attempt, 10))) return false;
        if (::link(temp_path, path) == 0) {
            ::unlink(temp_path);
            return true;
        }
        if (errno == EEXIST) continue;
        struct stat st;
        if (::lstat(path, &st) == 0) continue;
        if (errno != ENOENT) return false;
        return ::rename(temp_path, path) == 0;
    }
    return false;
}

// One place: the buffer's text into a temporary file there, then renamed.
bool save_to(const Buffer* bp, const char* final_base, char* path, const char** why) {
    int fd = open_temporary(final_base);
    if (fd < 0) {
        *why = errno == ENOSPC ? "no space left on the device" : "cannot create a file there";
        return false;
    }
    bool ok = writer ? writer(fd, bp, why) : false;
    if (!writer) *why = "no writer";
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        *why = "cannot flush it to the disk";
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        *why = "write error";
    }
    if (ok && !give_name(final_base, path)) {
        ok = false;
        *why = "cannot name the file";
    }
    if (ok) sync_directory_of(path);
    // A whole file has its name by now; a partial one is of no use.
    if (temp_path[0]) ::unlink(temp_path);
    temp_path[0] = '\0';
    return ok;
}

// Buffer names may hold "/" and other odd bytes: keep a safe file name.
void append_safe_name(char* dst, const std::string& name) {
    for (char c : name) {
        char s = (c == '/' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
        append(dst, &s, 1);
    }
}

// The places tried in turn: beside the file, the current directory, HOME.
bool save_one(const Buffer* bp, char* path, const char** why) {
    char base[PATH_BYTES] = "";
    *why = "no place to write it";
    if (!bp->file_name.empty() && append(base, bp->file_name.c_str()) && append(base, ".save")) {
        if (save_to(bp, base, path, why)) return true;
        // No key: no other place can do better.
        if ((bp->modes & MD_CRYPT) && bp->crypt_key.empty()) return false;
    }
    base[0] = '\0';
    if (append(base, "quorvex-")) {
        append_safe_name(base, bp->name);
        if (append(base, ".save") && save_to(bp, base, path, why)) return true;
    }
    base[0] = '\0';
    if (home_dir[0] && append(base, home_dir) && append(base, "/quorvex-")) {
        append_safe_name(base, bp->name);
        if (append(base, ".save") && save_to(bp, base, path, why)) return true;
    }
    return false;
}

void note(const Buffer* bp, const char* path, const char* why) {
    if (outcome_count >= MAX_REPORTED) {
        ++(why ? unlisted_failed : unlisted_saved);
        return;
    }
    Outcome& o = outcomes[outcome_count++];
    copy_text(o.buffer, sizeof o.buffer, bp->name.data(), bp->name.size());
    copy_text(o.path, sizeof o.path, path, length(path));
    o.why = why;
}

// HOME is read once at start-up, outside any signal handler.
const bool home_known = (remember_home_for_emergency_save(), true);

StateReset reset_outcomes([] {
    outcome_count = 0;
    unlisted_saved = unlisted_failed = 0;
});

} // namespace

void remember_home_for_emergency_save() {
    const char* home = std::getenv("HOME");
    home_dir[0] = '\0';
    if (home) copy_text(home_dir, PATH_BYTES, home, length(home));
}

void set_emergency_writer(EmergencyWriter w) {
    writer = w;
}

void set_emergency_lock_release(void (*release)()) {
    lock_release = release;
}

void release_locks_in_emergency() {
    if (lock_release) lock_release();
}

int emergency_save() {
    remove_pending_temp(); // a save cut short by the signal leaves nothing behind
    int found = 0;
    static char path[PATH_BYTES];
    for (const Buffer* bp = ed.buffer_list; bp; bp = bp->next) {
        if (!(bp->flags & BF_CHANGED) || (bp->flags & BF_INVISIBLE)) continue;
        ++found;
        const char* why = nullptr;
        if (save_one(bp, path, &why))
            note(bp, path, nullptr);
        else
            note(bp, bp->file_name.empty() ? "" : bp->file_name.c_str(), why);
    }
    return found;
}

void abandon_emergency_save() {
    if (temp_path[0]) ::unlink(temp_path);
    temp_path[0] = '\0';
}

void report_emergency_save() {
    for (int i = 0; i < outcome_count; ++i) {
        const Outcome& o = outcomes[i];
        if (!o.why) {
            say("quorvex: saved ");
            say(o.buffer);
            say(" to ");
            say(o.path);
        } else {
            say("quorvex: could not save ");
            say(o.buffer);
            if (o.path[0]) {
                say(" (");
                say(o.path);
                say(")");
            }
            say(": ");
            say(o.why);
        }
        say("\n");
    }
    char counts[64] = "";
    if (unlisted_saved > 0) {
        append(counts, "quorvex: and ");
        append_number(counts, static_cast<unsigned long>(unlisted_saved), 10);
        append(counts, " more saved\n");
        say(counts);
    }
    if (unlisted_failed > 0) {
        counts[0] = '\0';
        append(counts, "quorvex: and ");
        append_number(counts, static_cast<unsigned long>(unlisted_failed), 10);
        append(counts, " more not saved\n");
        say(counts);
    }
    outcome_count = 0;
    unlisted_saved = unlisted_failed = 0;
}

void end_for_want_of_memory() {
    emergency_save();
    if (lock_release) lock_release();
    if (services.restore_terminal) services.restore_terminal();
    say("quorvex: out of memory\n");
    report_emergency_save();
    ::_exit(2);
}
