// Reading files into buffers: the buffer that holds a file (or a new one for
// it), replacing a buffer's text by a file, and inserting a file above the
// point.
#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/cipher.hpp"
#include "files/fileio.hpp"
#include "files/files.hpp"
#include "files/lock.hpp"
#include "files/recovery.hpp"
#include "files/safe_save.hpp"
#include "files/threaded_read.hpp"
#include "input/input.hpp"

namespace {

// "[Read 3 lines]", with the reason when the read stopped early.
void report_lines(const char* verb, int status, int count) {
    const char* why = status == FIO_ERROR       ? "I/O ERROR, "
                      : status == FIO_NO_MEMORY ? "OUT OF MEMORY, "
                      : status == FIO_ABORTED   ? "ABORTED, "
                      : status == FIO_TOO_LONG  ? "LINE TOO LONG, "
                                                : "";
    message_write("[%s%s %d line%s]", why, verb, count, count > 1 ? "s" : "");
}

void report_unreadable(const std::string& file_name) {
    message_write("%%Cannot read %s: %s", file_name.c_str(), file_open_error_text());
}

// A save of a file with several hard links that was cut short left the
// whole new text beside the file: the user must hear of it.
void tell_of_interrupted_save(const std::string& file_name) {
    std::string copy = interrupted_save_copy(file_name);
    if (!copy.empty())
        message_write("[A copy of this file from an interrupted save is in %s]", copy.c_str());
}

// Puts the top of the window up to half its rows above the point.
void reframe_around_point(Window* wp, Buffer* bp) {
    Line* lp = wp->dot.line;
    for (int i = wp->rows / 2; i > 0 && lp->prev() != bp->header_line; --i) lp = lp->prev();
    wp->top_line = lp;
}

int switch_to_old_buffer(Buffer* bp) {
    switch_buffer(bp);
    Window* wp = ed.current_window;
    reframe_around_point(wp, bp);
    wp->flags |= UPD_HARD | UPD_MODE;
    if (changed_on_disk(bp))
        warn_if_changed_on_disk(bp);
    else
        message_write("[Old buffer]");
    return TRUE;
}

// Chooses the name of a new buffer for the file: the file's last name
// component, or (when a buffer has that name) a name the user confirms.
int choose_buffer_name(const std::string& file_name, std::string& name) {
    name = buffer_name_from_file(file_name);
    if (name.empty()) name = file_name.substr(0, NBUFN - 1);
    while (find_buffer(name, false, 0)) {
        std::string unique = make_buffer_name_unique(name);
        if (answering_from_macro()) {
            name = unique;
            continue;
        }
        std::string prompt = "Buffer name[" + unique + "]: ";
        std::string answer;
        int status = prompt_line(prompt.c_str(), answer, NBUFN);
        if (status == ABORT) return ABORT;
        name = answer.empty() ? unique : answer;
    }
    return TRUE;
}

void show_new_buffer_on_its_screen(Buffer* bp) {
    Screen* sp = find_screen_by_name(bp->name);
    if (!sp) sp = create_screen(bp->name, bp);
    if (sp) switch_screen(sp, false);
}

// Appends the open file's lines to bp; returns the status that ended it.
int read_lines(Buffer* bp, int& count) {
    size_t length;
    int status;
    if (read_in_threads(bp, count, status)) return status;
    while ((status = file_get_line(length)) == FIO_OK) {
        size_t capacity;
        if (void* storage = file_take_line(capacity)) {
            buffer_adopt_line(bp, storage, capacity, static_cast<int32_t>(length), file_line_end());
        } else if (buffer_append_line(bp, {file_line(), length}, file_line_end()) != TRUE) {
            return FIO_NO_MEMORY;
        }
        ++count;
    }
    return status;
}

} // namespace

Buffer* buffer_of_file(const std::string& file_name) {
    // Names are compared exactly: on a case-sensitive file system two names
    // differing in case are two files.
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        if (!(bp->flags & BF_INVISIBLE) && bp->file_name == file_name) return bp;
    // The same file under another name (./a, a symbolic or hard link).
    struct stat want, have;
    if (file_name.empty() || ::stat(file_name.c_str(), &want) != 0) return nullptr;
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        if (!(bp->flags & BF_INVISIBLE) && !bp->file_name.empty() &&
            ::stat(bp->file_name.c_str(), &have) == 0 && have.st_dev == want.st_dev &&
            have.st_ino == want.st_ino)
            return bp;
    return nullptr;
}

int find_file_buffer(const std::string& file_name, bool lock) {
    if (file_name_too_long(file_name)) return FALSE;
    if (Buffer* bp = buffer_of_file(file_name)) return switch_to_old_buffer(bp);

    std::string name;
    int status = choose_buffer_name(file_name, name);
    if (status != TRUE) return status;
    Buffer* bp = find_buffer(name, true, 0);
    if (!bp) {
        message_write("Cannot create buffer");
        return FALSE;
    }
    if (settings.newscreen) show_new_buffer_on_its_screen(bp);
    if (ed.current_buffer != bp) switch_buffer(bp);
    return read_into_buffer(file_name, lock);
}

namespace {

// The stops that leave the buffer holding only part of the file.
bool read_stopped_early(int ended) {
    return ended == FIO_ERROR || ended == FIO_NO_MEMORY || ended == FIO_ABORTED ||
           ended == FIO_TOO_LONG;
}

} // namespace

int read_into_buffer(const std::string& file_name, bool lock) {
    if (file_name_too_long(file_name)) return FALSE;
    // A new file in a directory still to be made has no lock directory
    // either: it is edited unlocked, and locked once a save made it.
    std::string missing = missing_directory(file_name);
    bool view_only = lock && missing.empty() && lock_file(file_name) == ABORT;
    Buffer* bp = ed.current_buffer;
    int status = clear_buffer(bp);
    if (status != TRUE) return status;
    // The file replaces the whole text, the lines narrowing hid included.
    drop_hidden_lines(bp);
    // A successful read also ends an earlier truncated one.
    bp->flags &= ~(BF_INVISIBLE | BF_CHANGED | BF_TRUNCATED);
    bp->file_name = file_name;
    bp->header_line->set_end(LE_LF);
    bp->disk = FileIdentity{};
    run_hook(hooks.readhook);
    status = prepare_crypt_key();
    if (status != TRUE) return status;

    int result = TRUE;
    int opened = file_open_read(file_name);
    if (opened == FIO_NOT_FOUND) {
        if (missing.empty())
            message_write("[New file]");
        else
            message_write("[New file in a directory that does not exist: %s]", missing.c_str());
        result = FALSE;
    } else if (opened == FIO_ERROR) {
        // The file is there but cannot be read: saving the empty buffer over
        // it must not happen without a question.
        report_unreadable(file_name);
        bp->flags |= BF_TRUNCATED;
        result = FALSE;
    } else {
        message_write("[Reading file]");
        remember_disk_identity(bp);
        int count = 0;
        int ended = read_lines(bp, count);
        file_close();
        if (read_stopped_early(ended)) bp->flags |= BF_TRUNCATED;
        if (count == 0 && ended == FIO_EOF) bp->header_line->set_end(LE_NONE);
        if (ended == FIO_ERROR) result = FALSE;
        if (ended == FIO_ABORTED) result = ABORT;
        report_lines("Read", ended, count);
        update_display(true);
    }
    tell_of_interrupted_save(file_name);
    rewind_windows(bp);
    if (view_only) {
        bp->modes |= MD_VIEW;
        mark_all_windows(UPD_MODE);
    }
    offer_recovery(bp);
    return result;
}

int insert_file_here(const std::string& file_name) {
    if (file_name_too_long(file_name)) return FALSE;
    Buffer* bp = ed.current_buffer;
    Window* wp = ed.current_window;
    bp->flags &= ~BF_INVISIBLE;
    bp->flags |= BF_CHANGED;
    int status = prepare_crypt_key();
    if (status != TRUE) return status;
    int opened = file_open_read(file_name);
    if (opened == FIO_NOT_FOUND) {
        message_write("[No such file]");
        return FALSE;
    }
    if (opened == FIO_ERROR) {
        report_unreadable(file_name);
        return FALSE;
    }
    message_write("[Inserting file]");

    // The lines go in as one string with CR between lines, so that the
    // insertion is one undo step and every position is kept by the
    // primitives.
    std::string text;
    int count = 0, ended;
    size_t length;
    try {
        while ((ended = file_get_line(length)) == FIO_OK) {
            text.append(file_line(), length);
            text += '\r';
            ++count;
        }
    } catch (const std::bad_alloc&) {
        message_write("%%Out of memory");
        ended = FIO_NO_MEMORY;
    }
    file_close();

    wp->dot.offset = 0;
    // The text goes in above the current line: the window's marks on that
    // line move to its start, as the point does.
    bool on_point_line[NMARKS];
    for (int m = 0; m < NMARKS; ++m) on_point_line[m] = wp->marks[m].line == wp->dot.line;
    if (count > 0) {
        if (wp->dot.line == bp->header_line) {
            // At the end of the buffer the last inserted line becomes the
            // last line: open it first and fill it without a line break.
            line_newline();
            wp->dot = {bp->header_line->prev(), 0};
            text.pop_back();
            line_insert_string(text);
            wp->dot = {bp->header_line, 0};
        } else {
            line_insert_string(text);
        }
    }
    for (int m = 0; m < NMARKS; ++m)
        if (on_point_line[m]) {
            wp->marks[m] = {wp->dot.line, 0};
        }
    if (read_stopped_early(ended)) bp->flags |= BF_TRUNCATED;
    report_lines("Inserted", ended, count);
    wp->flags |= UPD_HARD | UPD_MODE;
    bp->dot = wp->dot;
    return ended == FIO_ERROR ? FALSE : TRUE;
}
