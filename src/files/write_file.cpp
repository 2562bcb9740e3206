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
#include <filesystem>
#include <new>
#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/cipher.hpp"
#include "files/fileio.hpp"
#include "files/files.hpp"
#include "files/lock.hpp"
#include "files/safe_save.hpp"
#include "files/sysio.hpp"
#include "input/input.hpp"

namespace {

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

// Before writing a file whose directory does not exist: asks whether to
// make it (never in restricted mode). TRUE when there is a directory to write in (`made` when this
// made it), else FALSE after saying why nothing can be written.
int make_missing_directory(const std::string& file_name, bool& made) {
    std::string dir = missing_directory(file_name);
    if (dir.empty()) return TRUE;
    // Restricted mode writes the files it was given and makes nothing else.
    std::string question = "Directory " + dir + " does not exist..create it";
    if (ed.restricted_mode || ask_yes_no(question.c_str()) != TRUE) {
        message_write("[Not written: the directory %s does not exist]", dir.c_str());
        return FALSE;
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        message_write("%%Cannot create directory %s: %s", dir.c_str(), error.message().c_str());
        return FALSE;
    }
    made = true;
    return TRUE;
}

// A buffer's own file deleted while it was open comes back with the
// permission bits it had when read (a private file stays private); set-id
// bits do not come back.
void give_back_mode(const Buffer* bp, const std::string& file_name, const std::string& target) {
    if (!bp->disk.known || bp->disk.name != file_name) return;
    ::chmod(target.c_str(), static_cast<mode_t>(bp->disk.mode) & 01777);
}

// Writes a chain of lines (ending at `stop`) to the open file, each with its
// own line end; only the last line of the file may go without one.
int put_chain(const Line* lp, const Line* stop, bool file_ends_here, int& count) {
    const Line* before = nullptr;
    for (; lp != stop; before = lp, lp = lp->next()) {
        auto end = static_cast<LineEnd>(lp->end());
        if (end == LE_NONE && !(file_ends_here && lp->next() == stop))
            end = before && before->end() != LE_NONE ? static_cast<LineEnd>(before->end()) : LE_LF;
        int status = file_put_line(lp->text(), static_cast<size_t>(lp->used()), end);
        if (status != FIO_OK) return status;
        ++count;
    }
    return FIO_OK;
}

// Writes the buffer's lines to the open file, the lines narrowing hid
// above and below the visible ones included; returns the count written.
int put_lines(Buffer* bp, int& status) {
    int count = 0;
    status = FIO_OK;
    // A file read empty whose text was typed and taken away again stays
    // empty, rather than gaining a line end.
    const Line* first = bp->first_line();
    if (bp->header_line->end() == LE_NONE && !bp->hidden_top && !bp->hidden_bottom &&
        first != bp->header_line && first->next() == bp->header_line && first->used() == 0)
        return count;
    bool below = bp->hidden_bottom != nullptr;
    status = FIO_OK;
    if (bp->hidden_top) status = put_chain(bp->hidden_top, nullptr, false, count);
    if (status == FIO_OK) status = put_chain(bp->first_line(), bp->header_line, !below, count);
    if (status == FIO_OK && below) status = put_chain(bp->hidden_bottom, nullptr, true, count);
    return count;
}

} // namespace

int write_buffer(const std::string& file_name, const char* mode) {
    run_hook(hooks.writehook);
    if (file_name_too_long(file_name)) return FALSE;
    Buffer* bp = ed.current_buffer;
    bool made_directory = false;
    if (int status = make_missing_directory(file_name, made_directory); status != TRUE)
        return status;
    std::string target;
    bool replaceable = file_behind_links(file_name, target);
    struct stat old;
    bool exists = ::stat(target.c_str(), &old) == 0;
    // Only a regular file can be replaced by a renamed copy; devices, pipes
    // and the like are written directly.
    bool safe = settings.ssave && mode[0] == 'w' && exists && S_ISREG(old.st_mode) && replaceable;
    // Replacing a file by a renamed copy would get round its write
    // protection: a file that cannot be written is not replaced.
    if (safe && ::access(target.c_str(), W_OK) != 0) {
        message_write("Cannot open file for writing");
        return FALSE;
    }
    int status = prepare_crypt_key();
    if (status != TRUE) return status;

    FilePlace place(target);
    std::string temp;
    if (safe) {
        int fd = place.ok() ? open_temporary(place, temp) : -1;
        if (fd < 0 && (!place.ok() || errno == EACCES || errno == EPERM)) {
            // The directory cannot take a new file but the file itself may
            // be writable: write it in place, as the only way to save it.
            safe = false;
        } else if (fd < 0) {
            message_write("Cannot open file for writing");
            return FALSE;
        } else {
            copy_attributes(place, fd, old);
            if (file_adopt_write(fd) != FIO_OK) {
                remove_temporary(place, temp);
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
    if (!exists) give_back_mode(bp, file_name, target);

    message_write("[Writing...]");
    int put_status;
    int count = put_lines(bp, put_status);
    int closed = file_close();
    if (put_status != FIO_OK || closed != FIO_OK) {
        // The old file was not touched; a partial copy is of no use and
        // would only hold the space of a full disk.
        if (safe) remove_temporary(place, temp);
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
        std::string left = temp;
        ok = old.st_nlink > 1 ? write_in_place_from(place, temp, left)
                              : replace_by_rename(place, temp);
        if (ok)
            place.sync();
        else
            report += ", saved as " + place.beside(left);
    }
    report += "]";
    message_write("%s", report.c_str());
    // The buffer's own file now has a directory to keep its lock in.
    if (ok && made_directory && file_name == bp->file_name) lock_file(file_name);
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
