// The safe save's file handling. Every name beside the file is reached
// through the directory's descriptor, and every temporary file is either
// renamed into place, removed, or reported by name: none is left behind
// unannounced, not even when a signal ends the editor meanwhile.
#include "files/safe_save.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/core.hpp"
#include "files/sysio.hpp"

namespace {

constexpr const char TEMP_MARK[] = ".qv-";
constexpr const char COPY_MARK[] = ".interrupted-save";
constexpr int COPY_NAMES = 10; // "<name>.interrupted-save", then "-2" to "-10"

// The first bytes of `name` that fit in `room`, not cutting a UTF-8
// character in two.
std::string cut_to(const std::string& name, size_t room) {
    if (name.size() <= room) return name;
    size_t n = room;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}

std::string random_letters(int count) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[16];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet (early boot): the clock and process id still make
        // a name nobody can count on in advance.
        timespec now;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t x = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(::getpid()) << 32);
        for (unsigned char& b : bytes) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<unsigned char>(x >> 56);
        }
    }
    std::string text;
    for (int i = 0; i < count; ++i) text += alphabet[bytes[i] % (sizeof alphabet - 1)];
    return text;
}

std::string copy_name(const std::string& leaf, int k) {
    std::string suffix = COPY_MARK;
    if (k > 0) suffix += "-" + std::to_string(k + 1);
    return cut_to(leaf, NAME_MAX - suffix.size()) + suffix;
}

// Renames without ever replacing an existing file; a file system that
// cannot do that atomically gets a hard link and an unlink instead.
int rename_no_replace(int dir, const std::string& from, const std::string& to) {
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0) return -1;
    ::unlinkat(dir, from.c_str(), 0);
    return 0;
}

// Renames the temporary file to the first free copy name.
bool keep_beside(const FilePlace& place, const std::string& temp, std::string& copy) {
    for (int k = 0; k < COPY_NAMES; ++k) {
        copy = copy_name(place.leaf(), k);
        if (rename_no_replace(place.dir(), temp, copy) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

bool write_all(int fd, const char* data, size_t n) {
    for (size_t done = 0; done < n;) {
        ssize_t put = sys_write(fd, data + done, n - done);
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Writes the bytes of `from` over the contents of `to`, keeping its inode.
bool copy_in_place(const FilePlace& place, const std::string& from) {
    int in = sys_openat(place.dir(), from.c_str(), O_RDONLY | O_NOFOLLOW);
    if (in < 0) return false;
    int out = sys_openat(place.dir(), place.leaf().c_str(), O_WRONLY | O_TRUNC);
    if (out < 0) {
        sys_close(in);
        return false;
    }
    std::vector<char> block(1 << 20);
    bool ok = true;
    for (;;) {
        ssize_t got = sys_read(in, block.data(), block.size());
        if (got < 0) ok = false;
        if (got <= 0 || !ok) break;
        ok = write_all(out, block.data(), static_cast<size_t>(got));
        if (!ok) break;
    }
    if (ok && sys_fsync(out) != 0) ok = false;
    if (sys_close(out) != 0) ok = false;
    sys_close(in);
    return ok;
}

void copy_extended_attributes(int from, int to) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0) return;
    std::string names(static_cast<size_t>(size), '\0');
    size = ::flistxattr(from, names.data(), names.size());
    if (size <= 0) return;
    names.resize(static_cast<size_t>(size));
    std::string value;
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const char* name = names.c_str() + at;
        ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0) continue;
        value.resize(static_cast<size_t>(length));
        length = ::fgetxattr(from, name, value.data(), value.size());
        if (length < 0) continue;
        // Attributes the system keeps for itself, or that need privileges
        // the editor lacks, are refused; the save goes on without them.
        ::fsetxattr(to, name, value.data(), static_cast<size_t>(length), 0);
    }
}

// Closes a descriptor on a thread of its own, or here when no thread can
// be had.
void close_in_background(int fd) {
    BlockedSignals quiet;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

} // namespace

FilePlace::FilePlace(const std::string& path) {
    size_t cut = path.rfind('/');
    dir_name_ = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    leaf_ = path.substr(dir_name_.size());
    dir_ = ::open(dir_name_.empty() ? "." : dir_name_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

FilePlace::~FilePlace() {
    if (dir_ >= 0) ::close(dir_);
}

void FilePlace::sync() const {
    int fd = ::openat(dir_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool file_behind_links(const std::string& name, std::string& target) {
    struct stat st;
    target = name;
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char* real = ::realpath(name.c_str(), nullptr);
    if (!real) return false;
    target = real;
    std::free(real);
    return true;
}

int open_temporary(const FilePlace& place, std::string& temp) {
    std::string stem = "." + cut_to(place.leaf(), NAME_MAX - 11) + TEMP_MARK;
    for (int tries = 0; tries < 100; ++tries) {
        temp = stem + random_letters(6);
        // Signals wait while the file is made and recorded, so that one
        // arriving in between cannot leave it behind.
        sigset_t all, old;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &old);
        int fd =
            sys_openat(place.dir(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        int error = errno;
        if (fd >= 0) pending_temp_register(place.dir(), temp.c_str());
        sigprocmask(SIG_SETMASK, &old, nullptr);
        errno = error;
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void remove_temporary(const FilePlace& place, const std::string& temp) {
    ::unlinkat(place.dir(), temp.c_str(), 0);
    pending_temp_forget();
}

void copy_attributes(const FilePlace& place, int fd, const struct stat& old) {
    bool owner_kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    if (!owner_kept) owner_kept = old.st_uid == ::geteuid() && ::fchown(fd, -1, old.st_gid) == 0;
    // Set-id bits only travel with the owner.
    mode_t mode = old.st_mode & 07777;
    if (!owner_kept) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    ::fchmod(fd, mode);
    int from = ::openat(place.dir(), place.leaf().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (from < 0) return;
    copy_extended_attributes(from, fd);
    ::close(from);
}

bool replace_by_rename(const FilePlace& place, const std::string& temp) {
    // The rename drops the old file's last name, and the kernel frees its
    // blocks and cached pages there and then: tens of milliseconds for a
    // file of a hundred megabytes. Held open across the rename, the old
    // file goes only when it is closed, which a thread of its own does
    // while the save goes on. (Nothing of the new file depends on it.)
    int old =
        ::openat(place.dir(), place.leaf().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    bool ok = sys_renameat(place.dir(), temp.c_str(), place.leaf().c_str()) == 0;
    pending_temp_forget();
    if (old >= 0) close_in_background(old);
    return ok;
}

bool write_in_place_from(const FilePlace& place, const std::string& temp, std::string& kept) {
    std::string copy;
    if (!keep_beside(place, temp, copy)) {
        kept = temp;
        pending_temp_forget();
        return false;
    }
    pending_temp_forget();
    // The copy's name must be on the disk before the file is cut.
    place.sync();
    if (!copy_in_place(place, copy)) {
        kept = copy;
        return false;
    }
    ::unlinkat(place.dir(), copy.c_str(), 0);
    return true;
}

std::string interrupted_save_copy(const std::string& file_name) {
    std::string target;
    if (!file_behind_links(file_name, target)) return "";
    FilePlace place(target);
    if (!place.ok() || place.leaf().empty()) return "";
    for (int k = 0; k < COPY_NAMES; ++k) {
        std::string copy = copy_name(place.leaf(), k);
        struct stat st;
        if (::fstatat(place.dir(), copy.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            return place.beside(copy);
    }
    return "";
}
