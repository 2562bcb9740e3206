// The fault-injecting wrappers around the file system calls. Without an
// injected fault each wrapper is the plain call, retried on EINTR.
#include "files/sysio.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "core/core.hpp"

namespace {

struct Fault {
    bool armed = false;
    int skip = 0;
    int error = 0;
    bool short_write = false;
    int left = -1; // failing calls still to come; -1 until cleared
};
Fault faults[SYS_OP_COUNT];
struct Raise {
    int skip = -1; // -1: no signal to raise
    int sig = 0;
};
Raise raises[SYS_OP_COUNT];
StateReset reset_faults(sys_clear_faults);

// Raises a signal asked for at this call, as if it arrived from outside.
void raise_if_asked(SysOp op) {
    Raise& r = raises[op];
    if (r.skip < 0) return;
    if (r.skip-- == 0) ::raise(r.sig);
}

// True when this call must fail; counts down the calls allowed first.
bool fault_fires(SysOp op) {
    raise_if_asked(op);
    Fault& f = faults[op];
    if (!f.armed) return false;
    if (f.skip > 0) {
        --f.skip;
        return false;
    }
    if (f.left == 0) return false;
    if (f.left > 0) --f.left;
    return true;
}

} // namespace

void sys_inject_fault(SysOp op, int skip, int error, bool short_write, int times) {
    faults[op] = Fault{true, skip, error, short_write, times};
}

void sys_raise_at(SysOp op, int skip, int sig) {
    raises[op] = Raise{skip, sig};
}

void sys_clear_faults() {
    for (Fault& f : faults) f = Fault{};
    for (Raise& r : raises) r = Raise{};
}

int sys_open(const char* path, int flags, mode_t mode) {
    if (fault_fires(SYS_OPEN)) {
        errno = faults[SYS_OPEN].error;
        return -1;
    }
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t sys_read(int fd, void* data, size_t n) {
    if (fault_fires(SYS_READ)) {
        errno = faults[SYS_READ].error;
        return -1;
    }
    ssize_t got;
    do got = ::read(fd, data, n);
    while (got < 0 && errno == EINTR);
    return got;
}

ssize_t sys_write(int fd, const void* data, size_t n) {
    if (fault_fires(SYS_WRITE)) {
        Fault& f = faults[SYS_WRITE];
        if (f.short_write && n > 1) {
            f.short_write = false; // only the first failing call is cut short
            ssize_t put;
            do put = ::write(fd, data, n / 2);
            while (put < 0 && errno == EINTR);
            return put;
        }
        errno = f.error;
        return -1;
    }
    ssize_t put;
    do put = ::write(fd, data, n);
    while (put < 0 && errno == EINTR);
    return put;
}

int sys_fsync(int fd) {
    if (fault_fires(SYS_FSYNC)) {
        errno = faults[SYS_FSYNC].error;
        return -1;
    }
    return ::fsync(fd);
}

int sys_close(int fd) {
    if (fault_fires(SYS_CLOSE)) {
        ::close(fd); // the descriptor is released either way
        errno = faults[SYS_CLOSE].error;
        return -1;
    }
    return ::close(fd);
}

int sys_rename(const char* from, const char* to) {
    if (fault_fires(SYS_RENAME)) {
        errno = faults[SYS_RENAME].error;
        return -1;
    }
    return std::rename(from, to);
}

int sys_openat(int dir_fd, const char* leaf, int flags, mode_t mode) {
    if (fault_fires(SYS_OPEN)) {
        errno = faults[SYS_OPEN].error;
        return -1;
    }
    int fd;
    do fd = ::openat(dir_fd, leaf, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int sys_renameat(int dir_fd, const char* from, const char* to) {
    if (fault_fires(SYS_RENAME)) {
        errno = faults[SYS_RENAME].error;
        return -1;
    }
    return ::renameat(dir_fd, from, dir_fd, to);
}
