// Writing buffers to files, with the safe save: the new text goes to a
// temporary file beside the real one (the target of a symbolic link), which
// gets the old file's permissions, is flushed to the disk and then renamed
// over the old file. A crash or a full disk at any moment leaves either the
// old file or the new one whole. A file with several hard links is written
// in place instead, once the temporary copy is safely on the disk, so that
// the links stay one file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include "core/buffer.hpp"
#include "display/message.hpp"
#include "display/window.hpp"
#include "files/cipher.hpp"
#include "files/fileio.hpp"
#include "files/files.hpp"
#include "files/sysio.hpp"
#include "input/bindings.hpp"
#include "input/editor.hpp"
#include "input/prompt.hpp"

namespace {

// $seed advanced the way the macro language's random numbers advance it
// (the minimal standard generator, Schrage's method).
int32_t next_random() {
    int32_t seed = settings.seed > 0 ? settings.seed : 1;
    int32_t next = 16807 * (seed % 127773) - 2836 * (seed / 127773);
    if (next <= 0) next += INT32_MAX;
    settings.seed = next;
    return next;
}

// The file a name finally denotes: a symbolic link is followed so that the
// link itself is kept and its target is replaced.
std::string resolve_links(const std::string& name) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    char* real = ::realpath(name.c_str(), nullptr);
    if (!real) return name;
    std::string target = real;
    std::free(real);
    return target;
}

std::string directory_of(const std::string& path) {
    size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Makes and opens a new temporary file beside `target`: its directory, the
// first letter of its name and a random number. Opened exclusively, so an
// existing file (or a link planted under the name) is never written.
int open_temporary(const std::string& target, std::string& temp) {
    std::string dir = directory_of(target);
    std::string last = target.substr(dir.size());
    std::string stem = dir + last.substr(0, 1);
    for (int tries = 0; tries < 1000; ++tries) {
        temp = stem + std::to_string(next_random() & 0xffff);
        int fd = sys_open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The copy gets the old file's owner, group and permission bits where the
// system allows; set-id bits only travel with the owner.
void copy_attributes(int fd, const struct stat& old) {
    bool owner_kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    if (!owner_kept) owner_kept = old.st_uid == ::geteuid() && ::fchown(fd, -1, old.st_gid) == 0;
    mode_t mode = old.st_mode & 07777;
    if (!owner_kept) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    ::fchmod(fd, mode);
}

void sync_directory(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the bytes of `from` over the contents of `to`, keeping its inode.
bool copy_in_place(const std::string& from, const std::string& to) {
    int in = sys_open(from.c_str(), O_RDONLY);
    if (in < 0) return false;
    int out = sys_open(to.c_str(), O_WRONLY | O_TRUNC);
    if (out < 0) {
        sys_close(in);
        return false;
    }
    static char block[64 * 1024];
    bool ok = true;
    for (;;) {
        ssize_t got = sys_read(in, block, sizeof block);
        if (got < 0) ok = false;
        if (got <= 0) break;
        for (ssize_t done = 0; ok && done < got;) {
            ssize_t put = sys_write(out, block + done, static_cast<size_t>(got - done));
            if (put <= 0)
                ok = false;
            else
                done += put;
        }
        if (!ok) break;
    }
    if (ok && sys_fsync(out) != 0) ok = false;
    if (sys_close(out) != 0) ok = false;
    sys_close(in);
    return ok;
}

// The whole contents of a regular file about to be overwritten in place,
// so that a failed write can put them back. False when it cannot be read.
bool keep_old_contents(const std::string& name, std::string& old) {
    int fd = sys_open(name.c_str(), O_RDONLY);
    if (fd < 0) return false;
    static char block[64 * 1024];
    bool ok = true;
    try {
        for (;;) {
            ssize_t got = sys_read(fd, block, sizeof block);
            if (got < 0) ok = false;
            if (got <= 0) break;
            old.append(block, static_cast<size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    sys_close(fd);
    if (!ok) std::string().swap(old);
    return ok;
}

// After a failed write in place: the old contents go back, retried a few
// times (a disk that was full has the room of the truncated text again).
bool put_back_old_contents(const std::string& name, const std::string& old) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = sys_open(name.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0) continue;
        bool ok = true;
        for (size_t done = 0; ok && done < old.size();) {
            ssize_t put = sys_write(fd, old.data() + done, old.size() - done);
            if (put <= 0)
                ok = false;
            else
                done += static_cast<size_t>(put);
        }
        ok = sys_fsync(fd) == 0 && ok;
        ok = sys_close(fd) == 0 && ok;
        if (ok) return true;
    }
    return false;
}

// Writes a chain of lines (ending at `stop`) to the open file, each with its
// own line end; only the last line of the file may go without one.
int put_chain(const Line* lp, const Line* stop, bool file_ends_here, int& count) {
    const Line* before = nullptr;
    for (; lp != stop; before = lp, lp = lp->next) {
        auto end = static_cast<LineEnd>(lp->end);
        if (end == LE_NONE && !(file_ends_here && lp->next == stop))
            end = before && before->end != LE_NONE ? static_cast<LineEnd>(before->end) : LE_LF;
        int status = file_put_line(lp->text(), static_cast<size_t>(lp->used), end);
        if (status != FIO_OK) return status;
        ++count;
    }
    return FIO_OK;
}

// Writes the buffer's lines to the open file, the lines narrowing hid
// above and below the visible ones included unless `visible_only`;
// returns the count written.
int put_lines(Buffer* bp, bool visible_only, int& status) {
    int count = 0;
    bool whole = !visible_only;
    bool below = whole && bp->hidden_bottom;
    status = FIO_OK;
    if (whole && bp->hidden_top) status = put_chain(bp->hidden_top, nullptr, false, count);
    if (status == FIO_OK)
        status = put_chain(bp->first_line(), bp->header_line, !below, count);
    if (status == FIO_OK && below) status = put_chain(bp->hidden_bottom, nullptr, true, count);
    return count;
}

} // namespace

int write_buffer(const std::string& file_name, const char* mode, bool visible_only) {
    run_hook(hooks.writehook);
    Buffer* bp = ed.current_buffer;
    std::string target = resolve_links(file_name);
    struct stat old;
    bool exists = ::stat(target.c_str(), &old) == 0;
    // Only a regular file can be replaced by a renamed copy; devices, pipes
    // and the like are written directly.
    bool safe = settings.ssave && mode[0] == 'w' && exists && S_ISREG(old.st_mode);
    // Replacing a file by a renamed copy would get round its write
    // protection: a file that cannot be written is not replaced.
    if (safe && ::access(target.c_str(), W_OK) != 0) {
        message_write("Cannot open file for writing");
        return FALSE;
    }
    int status = prepare_crypt_key();
    if (status != TRUE) return status;

    std::string temp;
    if (safe) {
        int fd = open_temporary(target, temp);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            // The directory cannot take a new file but the file itself may
            // be writable: write it in place, as the only way to save it.
            safe = false;
        } else if (fd < 0) {
            message_write("Cannot open file for writing");
            return FALSE;
        } else {
            copy_attributes(fd, old);
            if (file_adopt_write(fd) != FIO_OK) {
                ::unlink(temp.c_str());
                message_write("Cannot open file for writing");
                return FALSE;
            }
        }
    }
    // Overwriting a regular file in place (no safe save, or a directory that
    // takes no new file): its old contents are kept to put back should the
    // write fail, so that a full disk does not leave it cut short.
    std::string old_contents;
    bool kept = !safe && mode[0] == 'w' && exists && S_ISREG(old.st_mode) &&
                keep_old_contents(target, old_contents);
    if (!safe && file_open_write(target, mode) != FIO_OK) return FALSE;

    message_write("[Writing...]");
    int put_status;
    int count = put_lines(bp, visible_only, put_status);
    int closed = file_close();
    if (put_status != FIO_OK || closed != FIO_OK) {
        // The old file was not touched; a partial copy is of no use and
        // would only hold the space of a full disk.
        if (safe) ::unlink(temp.c_str());
        if (kept && !put_back_old_contents(target, old_contents))
            message_write("%%Could not put back the old contents of %s", target.c_str());
        // A failed append takes back what it added, so the file is as it was.
        if (mode[0] == 'a' && exists && S_ISREG(old.st_mode) &&
            ::truncate(target.c_str(), old.st_size) != 0)
            message_write("%%Could not take back the appended text of %s", target.c_str());
        return FALSE;
    }

    std::string report = "[Wrote " + std::to_string(count) + " line" + (count > 1 ? "s" : "");
    bool ok = true;
    if (safe) {
        if (old.st_nlink > 1)
            ok = copy_in_place(temp, target) && ::unlink(temp.c_str()) == 0;
        else
            ok = sys_rename(temp.c_str(), target.c_str()) == 0;
        if (ok)
            sync_directory(directory_of(target));
        else
            report += ", saved as " + temp;
    }
    report += "]";
    message_write("%s", report.c_str());
    return ok ? TRUE : FALSE;
}

int save_current_buffer() {
    if (in_view_mode()) return view_refusal();
    Buffer* bp = ed.current_buffer;
    if (!(bp->flags & BF_CHANGED)) return TRUE;
    if (bp->file_name.empty()) {
        message_write("No file name");
        return FALSE;
    }
    const std::pair<int, const char*> questions[] = {
        {BF_TRUNCATED, "Truncated file..write it out"},
        {BF_NARROWED, "Narrowed Buffer..write it out"},
    };
    for (auto [flag, question] : questions) {
        if (!(bp->flags & flag)) continue;
        if (ask_yes_no(question) != TRUE) {
            message_write("[Aborted]");
            return FALSE;
        }
    }
    if (confirm_overwrite_of_changed_file(bp) != TRUE) return FALSE;
    int status = write_buffer(bp->file_name, "w");
    if (status == TRUE) {
        // The file now holds what the buffer holds.
        bp->flags &= ~(BF_CHANGED | BF_TRUNCATED);
        remember_disk_identity(bp);
        mark_all_windows(UPD_MODE);
    }
    return status;
}
