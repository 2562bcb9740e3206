// The system calls the file layer makes, behind one seam so that tests can
// make any of them fail the way a real disk does (an open refused, a read
// error, a full disk cutting a write short, fsync or rename failing).
#pragma once
#include <sys/types.h>

#include <cstddef>

enum SysOp { SYS_OPEN, SYS_READ, SYS_WRITE, SYS_FSYNC, SYS_CLOSE, SYS_RENAME, SYS_OP_COUNT };

int sys_open(const char* path, int flags, mode_t mode = 0);
ssize_t sys_read(int fd, void* data, size_t n);
ssize_t sys_write(int fd, const void* data, size_t n);
int sys_fsync(int fd);
int sys_close(int fd);
int sys_rename(const char* from, const char* to);
// The same calls relative to an open directory (faults as for open, rename).
int sys_openat(int dir_fd, const char* leaf, int flags, mode_t mode = 0);
int sys_renameat(int dir_fd, const char* from, const char* to);

// Lets `skip` calls of `op` succeed, then makes every later call fail with
// `error` until the faults are cleared. With `short_write` the first failing
// write stores half of its bytes and reports that count (a disk filling up),
// and the calls after it fail with `error`. A `times` of 0 or more stops
// the faults after that many failing calls (a disk that had room again).
void sys_inject_fault(SysOp op, int skip, int error, bool short_write = false, int times = -1);
// Raises `sig` just before the call of `op` that follows `skip` calls (a
// signal arriving in the middle of a save).
void sys_raise_at(SysOp op, int skip, int sig);
void sys_clear_faults();
