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

#include "display/message.hpp"
#include "display/update.hpp"
#include "input/editor.hpp"
#include "input/prompt.hpp"

namespace {

constexpr size_t NLOCKS = 256;
// How many stale locks in a row are replaced before giving up (another
// editor racing us for the same file).
constexpr int STALE_RETRIES = 4;

std::vector<std::string> lock_table;
// The lock file and directory of each entry, made when the lock is taken so
// that a signal handler can remove them without building any text.
struct LockPaths {
    std::string file, directory;
    dev_t device = 0; // the lock file itself, to know it again under
    ino_t inode = 0;  // another name of the same file
};
LockPaths lock_paths[NLOCKS];
std::string remove_lock(const std::string& file_name);
// A fresh editor (and the end of a test) leaves no lock file behind.
StateReset reset_locks([] {
    while (!lock_table.empty()) {
        remove_lock(lock_table.back());
        lock_table.pop_back();
    }
});

std::string lock_directory(const std::string& file_name) {
    size_t cut = file_name.rfind('/');
    if (cut == std::string::npos) return "_xlk";
    return file_name.substr(0, cut + 1) + "_xlk";
}

std::string lock_path(const std::string& file_name) {
    size_t cut = file_name.rfind('/');
    return lock_directory(file_name) + "/" +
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
std::string create_lock(const std::string& file_name, bool& ours) {
    std::string dir = lock_directory(file_name);
    std::string path = lock_path(file_name);
    for (int attempt = 0;; ++attempt) {
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0 && ::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
            std::string text = "LOCK ERROR -- ";
            if (errno == ENOENT)
                text += "No such file or directory";
            else if (errno == EACCES)
                text += "Permission Denied";
            return text;
        }
        // Readable by the other editors that must learn who holds it.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            std::string text = std::to_string(::getpid()) + "\n" + user_name() + "\n" +
                               host_name() + "\n" + time_text() + "\n";
            bool ok = write_all(fd, text);
            if (::close(fd) != 0) ok = false;
            if (!ok) {
                int saved = errno;
                ::unlink(path.c_str());
                errno = saved;
                return "LOCK ERROR -- Can not open lock file";
            }
            return "";
        }
        if (errno != EEXIST) return "LOCK ERROR -- Can not open lock file";

        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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
            ::unlink(path.c_str()) == 0)
            continue;
        return lines[1] + "@" + lines[2] + " at " + lines[3];
    }
}

// A removed lock also removes its directory when no other lock is left.
std::string remove_lock(const std::string& file_name) {
    if (::unlink(lock_path(file_name).c_str()) != 0) return "could not remove lock file";
    ::rmdir(lock_directory(file_name).c_str());
    return "";
}

void report_lock_error(const std::string& text, int error) {
    message_write("%s - Error # %d", text.c_str(), error);
    update_display(true);
}

} // namespace

int lock_file(const std::string& file_name) {
    for (const std::string& held : lock_table)
        if (held == file_name) return TRUE;
    if (lock_table.size() >= NLOCKS) {
        message_write("LOCK ERROR: Lock table full");
        return ABORT;
    }
    errno = 0;
    bool ours = false;
    std::string result = create_lock(file_name, ours);
    if (ours) return TRUE;
    if (result.empty()) {
        std::string path = lock_path(file_name);
        struct stat st {};
        ::stat(path.c_str(), &st);
        lock_paths[lock_table.size()] = {path, lock_directory(file_name), st.st_dev, st.st_ino};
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
        std::string result = remove_lock(lock_table.back());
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
        ::unlink(lock_paths[i].file.c_str());
        ::rmdir(lock_paths[i].directory.c_str());
    }
}
