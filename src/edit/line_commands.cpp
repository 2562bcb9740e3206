// Commands on lines: breaking lines (with word wrap, C-mode indentation or
// the current line's indentation), opening lines, deleting blank lines and
// killing to the end of the line or over whole lines.
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/cmode.hpp"
#include "edit/edit.hpp"
#include "edit/motion.hpp"
#include "input/input.hpp"

namespace {
Window* cw() {
    return ed.current_window;
}

int break_lines(int n) {
    while (n-- > 0) {
        if (abort_key_typed()) return stopped_by_abort_key();
        int status = line_newline();
        if (status != TRUE) return status;
    }
    return TRUE;
}
} // namespace

int open_line(int, int n) {
    if (in_view_mode()) return view_refusal();
    if (n < 0) return FALSE;
    if (n == 0) return TRUE;
    int status = break_lines(n);
    if (status != TRUE) return status;
    return backward_character(FALSE, n);
}

int newline(int, int n) {
    if (in_view_mode()) return view_refusal();
    if (n < 0) return FALSE;
    Buffer* bp = cw()->buffer;
    if (n == 1 && (bp->modes & MD_CMODE) && cw()->dot.line != bp->header_line)
        return cmode_newline();
    if ((bp->modes & MD_WRAP) && settings.fillcol > 0 && current_column() > settings.fillcol)
        run_hook(hooks.wraphook);
    return break_lines(n);
}

int newline_and_indent(int, int n) {
    if (in_view_mode()) return view_refusal();
    if (n < 0) return FALSE;
    int h = settings.hardtab;
    while (n-- > 0) {
        const Line* lp = cw()->dot.line;
        int indent = 0;
        for (int32_t i = 0; i < lp->used(); ++i) {
            char c = lp->text()[i];
            if (c == ' ')
                ++indent;
            else if (c == '\t' && h > 0)
                indent += h - indent % h;
            else
                break;
        }
        if (line_newline() != TRUE) return FALSE;
        int tabs = h != 0 ? indent / h : 0;
        int spaces = h != 0 ? indent % h : indent;
        if (tabs > 0 && line_insert(tabs, '\t') != TRUE) return FALSE;
        if (spaces > 0 && line_insert(spaces, ' ') != TRUE) return FALSE;
    }
    return TRUE;
}

int delete_blank_lines(int, int) {
    if (in_view_mode()) return view_refusal();
    Window* wp = cw();
    Line* header = wp->buffer->header_line;
    Line* lp = wp->dot.line;
    while (lp->used() == 0 && lp != header->next()) lp = lp->prev();
    if (lp == header) return TRUE; // an empty buffer
    long count = 0;
    for (Line* p = lp->next(); p != header && p->used() == 0; p = p->next()) ++count;
    if (count == 0 || lp->next() == header) return TRUE;
    wp->dot = {lp->next(), 0};
    wp->flags |= UPD_MOVE;
    return line_delete(count, FALSE);
}

namespace {

// How many characters kill-to-end-of-line takes: positive forward,
// negative backward; false when the buffer ends first.
bool kill_amount(int f, int n, long& amount) {
    Window* wp = cw();
    Line* header = wp->buffer->header_line;
    Line* lp = wp->dot.line;
    if (!f) {
        amount = wp->dot.offset == lp->used() ? 1 : lp->used() - wp->dot.offset;
        return true;
    }
    if (n == 0) {
        amount = -static_cast<long>(wp->dot.offset);
        return true;
    }
    if (n > 0) {
        if (lp == header) return false;
        amount = lp->used() - wp->dot.offset + 1;
        for (Line* next = lp->next(); --n > 0; next = next->next()) {
            if (next == header) return false;
            amount += next->used() + 1;
        }
        return true;
    }
    amount = wp->dot.offset;
    for (Line* prev = lp; n++ < 0;) {
        if (prev->prev() == header) return false;
        prev = prev->prev();
        amount += prev->used() + 1;
    }
    amount = -amount;
    return true;
}

} // namespace

int kill_to_end_of_line(int f, int n) {
    if (in_view_mode()) return view_refusal();
    kill_rule();
    record_undo(UNDO_CPOS, 0, 0);
    long amount = 0;
    if (!kill_amount(f, n, amount)) return FALSE;
    return line_delete(amount, TRUE);
}

// The old text goes to the kill ring but the line end stays, so the number
// of lines does not change (on the last line a killed line end would take
// the line with it, and the new line end would add an empty one).
int line_replace_text(std::string_view text) {
    Window* wp = cw();
    wp->dot.offset = 0;
    if (wp->dot.line == wp->buffer->header_line) return kill_to_end_of_line(TRUE, 1);
    if (wp->dot.line->used() > 0) {
        int status = kill_to_end_of_line(FALSE, 1);
        if (status != TRUE) return status;
    }
    int status = line_insert_string(text);
    wp->dot.offset = 0;
    return status;
}

int insert_space(int f, int n) {
    int status = line_insert(n, ' ');
    if (status != TRUE) return status;
    return backward_character(f, n);
}
