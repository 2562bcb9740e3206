// Word motion, word deletion and the word wrap run from $wraphook. Word
// characters are those of is_word_char ($wchars when it is set).
#include "edit/words.hpp"

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/motion.hpp"

namespace {

Window* cw() {
    return ed.current_window;
}

bool forward() {
    return forward_character(FALSE, 1) == TRUE;
}
bool backward() {
    return backward_character(FALSE, 1) == TRUE;
}

// Bytes of the character at the point (a line end is one), for deletions
// that count what the word scans pass over.
long bytes_at_point() {
    const Window* wp = cw();
    const int32_t here = wp->dot.offset;
    if (here >= wp->dot.line->used()) return 1;
    return next_char_offset(wp->dot.line, here) - here;
}

bool at_line_end() {
    return cw()->dot.at_line_end();
}

int char_at_point() {
    return cw()->dot.byte_here();
}

bool at_blank() {
    int c = char_at_point();
    return c == ' ' || c == '\t';
}

void reset_sideways_scroll() {
    Window* wp = cw();
    if (wp->first_col == 0) return;
    wp->first_col = 0;
    wp->flags |= UPD_MOVE | UPD_HARD | UPD_MODE;
}

// A position to return to when a deletion finds nothing to delete.
struct SavedPoint {
    Position at = cw()->dot;
    int restore(int status) const {
        cw()->dot = at;
        cw()->flags |= UPD_MOVE;
        return status;
    }
};

// Counts the characters of one word and the gap after it for
// delete-next-word; false when the buffer ends before the scan does.
bool skip_words(int n, long& count) {
    auto step = [&] {
        long bytes = bytes_at_point();
        if (!forward()) return false;
        count += bytes;
        return true;
    };
    while (!point_in_word())
        if (!step()) return false;
    if (n == 0) {
        while (point_in_word())
            if (!step()) return false;
        return true;
    }
    while (n-- > 0) {
        while (at_line_end())
            if (!step()) return false;
        while (point_in_word())
            if (!step()) return false;
        if (n != 0)
            while (!point_in_word())
                if (!step()) return false;
    }
    // The blanks and line ends after the last word go with it.
    while (at_line_end() || at_blank())
        if (!step()) break;
    return true;
}

} // namespace

bool point_in_word() {
    const Window* wp = cw();
    return !at_line_end() && is_word_at(wp->dot.line->text(), wp->dot.offset, wp->dot.line->used());
}

int wrap_word(int, int) {
    if (!backward()) return FALSE;
    int k = 0;
    while (!at_blank()) {
        ++k;
        if (!backward()) return FALSE;
        if (cw()->dot.offset == 0) {
            // No blank before the word: break the line at its end.
            end_of_line(FALSE, 1);
            return line_newline();
        }
    }
    if (int status = line_delete(1, FALSE); status != TRUE) return status;
    if (int status = line_newline(); status != TRUE) return status;
    if (forward_character(FALSE, k) != TRUE) return FALSE;
    reset_sideways_scroll();
    return TRUE;
}

int previous_word(int f, int n) {
    if (n < 0) return next_word(f, -n);
    if (!backward()) return FALSE;
    while (n-- > 0) {
        while (!point_in_word())
            if (!backward()) return FALSE;
        while (point_in_word())
            if (!backward()) return FALSE;
    }
    return forward_character(FALSE, 1);
}

int next_word(int f, int n) {
    if (n < 0) return previous_word(f, -n);
    while (n-- > 0) {
        while (point_in_word())
            if (!forward()) return FALSE;
        while (!point_in_word())
            if (!forward()) return FALSE;
    }
    return TRUE;
}

int end_of_word(int f, int n) {
    if (n < 0) return previous_word(f, -n);
    while (n-- > 0) {
        while (!point_in_word())
            if (!forward()) return FALSE;
        while (point_in_word())
            if (!forward()) return FALSE;
    }
    return TRUE;
}

int delete_next_word(int, int n) {
    if (refuse_in_view()) return FALSE;
    if (n < 0) return FALSE;
    kill_rule();
    SavedPoint start;
    long count = 0;
    if (!skip_words(n, count)) return start.restore(FALSE);
    start.restore(TRUE);
    return line_delete(count, TRUE);
}

int delete_previous_word(int, int n) {
    if (refuse_in_view()) return FALSE;
    if (n <= 0) return FALSE;
    kill_rule();
    record_undo(UNDO_CPOS, 0, 0);
    SavedPoint start;
    if (!backward()) return start.restore(FALSE);
    long count = 0;
    bool at_start = false;
    while (n-- > 0 && !at_start) {
        while (!point_in_word()) {
            long bytes = bytes_at_point();
            if (!backward()) return start.restore(FALSE);
            count += bytes;
        }
        while (point_in_word()) {
            count += bytes_at_point();
            if (!backward()) {
                at_start = true; // a word at the start of the buffer
                break;
            }
        }
    }
    start.restore(TRUE);
    return line_delete(-count, TRUE);
}
