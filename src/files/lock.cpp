// File locks. Beside each edited file a directory `_xlk` holds one lock file
// per locked file, named like it, with four lines: process id, user, host
// and the time the lock was taken. A lock left by a process of this host
// that no longer runs is stale and is replaced without a question.
#include "files/lock.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"

namespace {

constexpr size_t NLOCKS = 256;
// How many stale locks in a row are replaced before giving up (another
// editor racing us for the same file).
constexpr int STALE_RETRIES = 4;

std::vector<std::string> lock_table;
// Where each entry's lock file is: its file's directory, held open so that
// the lock names stay short however long the file's name is (and a signal
// handler can remove them without building any text), and the lock file
// itself, to know it again under another name of the same file.
struct LockPaths {
    int dir_fd = -1;
    std::string file; // "_xlk/<name>", relative to dir_fd
    dev_t device = 0;
    ino_t inode = 0;
};
LockPaths lock_paths[NLOCKS];
std::string remove_lock(size_t entry);
// A fresh editor (and the end of a test) leaves no lock file behind.
StateReset reset_locks([] {
    while (!lock_table.empty()) {
        remove_lock(lock_table.size() - 1);
        lock_table.pop_back();
    }
});

constexpr const char LOCK_DIR[] = "_xlk";

// The directory of a file, opened for the *at calls; -1 with errno set.
int open_directory_of(const std::string& file_name) {
    size_t cut = file_name.rfind('/');
    std::string dir = cut == std::string::npos ? "." : file_name.substr(0, cut + 1);
    return ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

std::string lock_name(const std::string& file_name) {
    size_t cut = file_name.rfind('/');
    return std::string(LOCK_DIR) + "/" +
           (cut == std::string::npos ? file_name : file_name.substr(cut + 1));
}

std::string user_name() {
    if (const char* user = std::getenv("USER")) return user;
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return "";
}

std::string host_name() {
    if (const char* host = std::getenv("HOST")) return host;
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

std::string time_text() {
    std::time_t now = std::time(nullptr);
    char text[32];
    if (!::ctime_r(&now, text)) return "";
    std::string s = text;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// One line of the lock file: at most 127 characters, without trailing CR,
// LF, blanks and tabs.
std::string clean_line(std::string line) {
    if (line.size() > 127) line.resize(127);
    while (!line.empty() && std::string(" \t\r\n").find(line.back()) != std::string::npos)
        line.pop_back();
    return line;
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

bool read_all(int fd, std::string& text) {
    char block[1024];
    for (;;) {
        ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        text.append(block, static_cast<size_t>(got));
        if (text.size() > 64 * 1024) return true; // a lock file is four short lines
    }
}

// Whether the open lock file is one this editor made (for the same file
// under another name).
bool one_of_ours(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    for (size_t i = 0; i < lock_table.size(); ++i)
        if (lock_paths[i].device == st.st_dev && lock_paths[i].inode == st.st_ino) return true;
    return false;
}

bool process_alive(long pid) {
    if (pid <= 0 || pid > INT32_MAX) return true; // not a process id: take it as held
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Empty on success (`ours` tells a lock this editor already holds under
// another name); an error text beginning with "LOCK"; or the owner text of
// someone else's lock.
// `dir` is the file's directory; the lock file made is `made`.
std::string create_lock(int dir, const std::string& path, bool& ours, struct stat& made) {
    for (int attempt = 0;; ++attempt) {
        struct stat st;
        if (dir < 0 || (::fstatat(dir, LOCK_DIR, &st, 0) != 0 &&
                        ::mkdirat(dir, LOCK_DIR, 0777) != 0 && errno != EEXIST)) {
            std::string text = "LOCK ERROR -- ";
            if (errno == ENOENT)
                text += "No such file or directory";
            else if (errno == EACCES)
                text += "Permission Denied";
            return text;
        }
        // Readable by the other editors that must learn who holds it.
        int fd =
            ::openat(dir, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            std::string text = std::to_string(::getpid()) + "\n" + user_name() + "\n" +
                               host_name() + "\n" + time_text() + "\n";
            bool ok = write_all(fd, text) && ::fstat(fd, &made) == 0;
            if (::close(fd) != 0) ok = false;
            if (!ok) {
                int saved = errno;
                ::unlinkat(dir, path.c_str(), 0);
                errno = saved;
                return "LOCK ERROR -- Can not open lock file";
            }
            return "";
        }
        if (errno != EEXIST) return "LOCK ERROR -- Can not open lock file";

        fd = ::openat(dir, path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        std::string contents;
        if (fd < 0) return "LOCK ERROR -- Can not read lock file";
        bool ok = read_all(fd, contents);
        ours = ok && one_of_ours(fd);
        ::close(fd);
        if (!ok) return "LOCK ERROR -- Can not read lock file";
        if (ours) return "";

        std::vector<std::string> lines;
        size_t start = 0;
        while (lines.size() < 4 && start <= contents.size()) {
            size_t end = contents.find('\n', start);
            if (end == std::string::npos) end = contents.size();
            lines.push_back(clean_line(contents.substr(start, end - start)));
            start = end + 1;
        }
        lines.resize(4);
        long pid = std::strtol(lines[0].c_str(), nullptr, 10);
        // Our own process id on a lock that is not ours: left by an earlier
        // process that had the same id, so it is stale too.
        bool stale = pid == ::getpid() || !process_alive(pid);
        if (lines[2] == host_name() && stale && attempt < STALE_RETRIES &&
            ::unlinkat(dir, path.c_str(), 0) == 0)
            continue;
        return lines[1] + "@" + lines[2] + " at " + lines[3];
    }
}

// A removed lock also removes its directory when no other lock is left.
// The entry's directory is closed either way.
std::string remove_lock(size_t entry) {
    LockPaths& lp = lock_paths[entry];
    bool removed = ::unlinkat(lp.dir_fd, lp.file.c_str(), 0) == 0;
    int error = errno;
    if (removed) ::unlinkat(lp.dir_fd, LOCK_DIR, AT_REMOVEDIR);
    ::close(lp.dir_fd);
    lp = LockPaths{};
    errno = error;
    return removed ? "" : "could not remove lock file";
}

void report_lock_error(const std::string& text, int error) {
    message_write("%s - Error # %d", text.c_str(), error);
    update_display(true);
}

} // namespace

int lock_file(const std::string& file_name) {
    for (const std::string& held : lock_table)
        if (held == file_name) return TRUE;
    // A pipe, a device or a /proc entry is never saved over in place, and its
    // directory (/dev/fd for a process substitution) takes no lock directory.
    struct stat named;
    if (::stat(file_name.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) return TRUE;
    if (lock_table.size() >= NLOCKS) {
        message_write("LOCK ERROR: Lock table full");
        return ABORT;
    }
    errno = 0;
    bool ours = false;
    int dir = open_directory_of(file_name);
    std::string path = lock_name(file_name);
    struct stat made {};
    std::string result = create_lock(dir, path, ours, made);
    if (!result.empty() || ours) {
        int error = errno;
        if (dir >= 0) ::close(dir);
        errno = error;
    }
    if (ours) return TRUE;
    if (result.empty()) {
        lock_paths[lock_table.size()] = {dir, path, made.st_dev, made.st_ino};
        lock_table.push_back(file_name);
        return TRUE;
    }
    if (result.rfind("LOCK", 0) == 0) {
        report_lock_error(result, errno);
        return ABORT;
    }
    // The owner text comes from a file anyone could write; the message line
    // shows unprintable bytes harmlessly, and the length is kept in bounds.
    if (result.size() > 200) result.resize(200);
    return ask_yes_no("File in use by " + result + ", overide?") == TRUE ? TRUE : ABORT;
}

int unlock_all() {
    int status = TRUE;
    while (!lock_table.empty()) {
        errno = 0;
        std::string result = remove_lock(lock_table.size() - 1);
        if (!result.empty()) {
            report_lock_error(result, errno);
            status = FALSE;
        }
        lock_table.pop_back();
    }
    return status;
}

void release_locks_on_signal() {
    // Plain system calls on texts made beforehand: safe in a signal handler.
    for (size_t i = lock_table.size(); i-- > 0;) {
        ::unlinkat(lock_paths[i].dir_fd, lock_paths[i].file.c_str(), 0);
        ::unlinkat(lock_paths[i].dir_fd, LOCK_DIR, AT_REMOVEDIR);
    }
}
