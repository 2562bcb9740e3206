// The filter's input, output and the replacement of the buffer's text.
#include "files/filter_text.hpp"

#include <sys/wait.h>

#include <fstream>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/fileio.hpp"

// The cipher is switched off first, so the program gets plain text. Writing stops at the first
// line that fails.
bool write_filter_input(Buffer* bp, const std::string& name) {
    file_set_cipher(false);
    if (file_open_write(name, "w") != FIO_OK) return false;
    int status = FIO_OK;
    for (Line* lp = bp->first_line(); lp != bp->header_line && status == FIO_OK; lp = lp->next())
        status = file_put_line(lp->text(), static_cast<size_t>(lp->used()));
    // The close is evaluated first, so the file is closed even after a failed line, and an error
    // while flushing counts too.
    return file_close() == FIO_OK && status == FIO_OK;
}

// Only reaching the end of the file counts as success; after a failure `lines` may hold the part
// read so far.
bool read_filter_output(const std::string& name, std::vector<std::string>& lines) {
    file_set_cipher(false);
    if (file_open_read(name) != FIO_OK) return false;
    int status;
    size_t length;
    try {
        while ((status = file_get_line(length)) == FIO_OK) lines.emplace_back(file_line(), length);
    } catch (const std::bad_alloc&) {
        status = FIO_NO_MEMORY;
    }
    file_close();
    return status == FIO_EOF;
}

// Gives "" when the file cannot be opened or is empty, which makes filter_failure fall back on its
// own wording.
std::string first_error_line(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (line.size() > 100) line.resize(100);
    return line;
}

// A negative status is tested before the wait macros, which need a real one. Exit status 1 with
// output is accepted, as from a program that reports differences, but 126 and above fail even with
// output.
std::string filter_failure(int wait_status, bool output_empty, const std::string& error_line) {
    std::string why;
    if (wait_status < 0)
        why = "the shell could not be started";
    else if (WIFSIGNALED(wait_status))
        why = "killed by signal " + std::to_string(WTERMSIG(wait_status));
    else if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) != 0 &&
             (output_empty || WEXITSTATUS(wait_status) >= 126))
        why = "exit status " + std::to_string(WEXITSTATUS(wait_status));
    else
        return "";
    return error_line.empty() ? why : error_line;
}

namespace {

// Each line counts one more for its line break: lines of 3 and 0 characters give 5.
long chars_between(const Line* from, const Line* to) {
    long n = 0;
    for (; from != to; from = from->next()) n += from->used() + 1;
    return n;
}

// Joins lines [from, to) with '\r' as the line break; `last_break` adds one after the last line
// too.
std::string joined(const std::vector<std::string>& lines, size_t from, size_t to, bool last_break) {
    std::string text;
    for (size_t i = from; i < to; ++i) {
        text += lines[i];
        if (i + 1 < to || last_break) text += '\r';
    }
    return text;
}

} // namespace

int replace_text_with(const std::vector<std::string>& lines) {
    Buffer* bp = ed.current_buffer;
    Window* wp = ed.current_window;
    Line* header = bp->header_line;
    // The lines both texts begin with, and those they end with.
    Line* first = bp->first_line();
    size_t head = 0;
    bool point_above = false;
    // Old a, b, c against new a, x, c ends with head 1 and tail 2, so only b is replaced.
    for (; first != header && head < lines.size() && first->view() == lines[head]; ++head) {
        point_above |= first == wp->dot.line;
        first = first->next();
    }
    const Line* stop = first->prev();
    Line* last = header->prev();
    size_t tail = lines.size();
    // Stopping at `stop` and `head` keeps a line from counting in both common parts: old a, a
    // against new a deletes just one line.
    while (last != stop && tail > head && last->view() == lines[tail - 1]) {
        last = last->prev();
        --tail;
    }
    Line* end = last->next(); // the first line of the common end, or the header
    if (first == end && head == tail) return TRUE; // the same text
    const bool at_end = end == header;

    const Position keep = wp->dot;
    record_undo(UNDO_CPOS, 0, 0); // undo brings the point back here
    wp->dot = {first, 0};
    const long changed = chars_between(first, end);
    // Nothing is deleted when lines are only added.
    int status = changed ? line_delete(changed, FALSE) : TRUE;
    if (status == TRUE && tail > head) {
        if (at_end) {
            // On the end-of-text position: open the new last line first and
            // fill it without a line break, as an inserted file is.
            if (wp->dot.line == header) {
                status = line_newline();
                wp->dot = {header->prev(), 0};
            }
            if (status == TRUE) status = line_insert_string(joined(lines, head, tail, false));
        } else {
            status = line_insert_string(joined(lines, head, tail, true));
        }
    }
    // The point goes where the change begins, unless it was above it.
    if (point_above) {
        wp->dot = keep;
    } else {
        // `first` may have been among the deleted lines, so the place is counted again from the
        // top.
        Line* lp = bp->first_line();
        for (size_t i = 0; i < head && lp != header; ++i) lp = lp->next();
        wp->dot = {lp, 0};
    }
    wp->flags |= UPD_HARD | UPD_MOVE;
    return status;
}
