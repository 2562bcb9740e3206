// Tabs: the tab key with soft tabs, and the conversions between tabs and
// spaces (and the trimming of trailing blanks) over a number of lines or the
// region's lines.
#include <algorithm>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "edit/motion.hpp"
#include "edit/region.hpp"

int handle_tab(int, int n) {
    if (n < 0) return FALSE;
    if (n != 1) {
        settings.softtab = n;
        return TRUE;
    }
    if (settings.softtab == 0) return line_insert(1, '\t');
    return line_insert(settings.softtab - current_column() % settings.softtab, ' ');
}

namespace {

Window* cw() {
    return ed.current_window;
}

char char_at_point() {
    return cw()->dot.line->text()[cw()->dot.offset];
}

// Inserts k spaces and leaves the point before them.
int insert_spaces_ahead(int k) {
    int status = line_insert(k, ' ');
    if (status == TRUE) cw()->dot.offset -= k;
    return status;
}

// Runs per_line on n lines (up for a negative n), or on the region's lines
// without an argument, each starting wherever the line motion left the
// point; a line whose work fails ends the command with that status.
template <class F> int for_lines(int f, int n, F per_line) {
    if (!f) n = region_line_count();
    int count = n < 0 ? -n : n;
    for (int i = 0; i < count; ++i) {
        int status = per_line();
        if (status != TRUE) return status;
        if (n > 0)
            next_line(FALSE, 1);
        else
            previous_line(FALSE, 1);
    }
    return TRUE;
}

int finish_lines(bool to_line_start) {
    if (to_line_start) cw()->dot.offset = 0;
    ed.this_command_flags &= ~CF_LINE;
    line_changed(UPD_EDIT);
    return TRUE;
}

// Moves the point over one character and counts its columns: one a byte,
// as tab stops are counted here, but a UTF-8 character takes the columns of
// its glyph.
void step_over_character(int& col) {
    Window* wp = cw();
    const unsigned char b = static_cast<unsigned char>(wp->dot.line->text()[wp->dot.offset]);
    if (b < 0x80 || !utf8_mode()) {
        ++wp->dot.offset;
        ++col;
        return;
    }
    int32_t len;
    col = char_end_column(wp->dot.line->text(), wp->dot.offset, wp->dot.line->used(), col, &len);
    wp->dot.offset += len;
}

int detab_line() {
    int h = settings.hardtab;
    Window* wp = cw();
    wp->dot.offset = 0;
    int col = 0;
    while (wp->dot.offset < wp->dot.line->used()) {
        if (char_at_point() == '\t') {
            int spaces = h - col % h;
            int status = line_delete(1, FALSE);
            if (status == TRUE) status = insert_spaces_ahead(spaces);
            if (status != TRUE) return status;
        }
        step_over_character(col);
    }
    return TRUE;
}

int entab_line() {
    int h = settings.hardtab;
    Window* wp = cw();
    wp->dot.offset = 0;
    int col = 0;
    int run = -1; // column where the open run of blanks began
    while (wp->dot.offset < wp->dot.line->used()) {
        if (run >= 0 && run + h - run % h <= col) {
            int length = col - run;
            if (length >= 2) {
                wp->dot.offset -= length;
                int status = line_delete(length, FALSE);
                if (status == TRUE) status = line_insert(1, '\t');
                if (status != TRUE) return status;
            }
            run = -1;
        }
        char c = char_at_point();
        if (c == '\t') {
            int status = line_delete(1, FALSE);
            if (status == TRUE) status = insert_spaces_ahead(h - col % h);
            if (status != TRUE) return status;
            if (run < 0) run = col;
        } else if (c == ' ') {
            if (run < 0) run = col;
        } else {
            run = -1;
        }
        step_over_character(col);
    }
    wp->dot.offset = 0;
    return TRUE;
}

// The blanks at the end of the line from the point on go; through the
// line primitives, so that undo gives them back.
int trim_line() {
    Window* wp = cw();
    Line* lp = wp->dot.line;
    if (lp == wp->buffer->header_line) return TRUE;
    int32_t end = lp->used();
    while (end > wp->dot.offset && (lp->text()[end - 1] == ' ' || lp->text()[end - 1] == '\t'))
        --end;
    if (end == lp->used()) return TRUE;
    int32_t saved = wp->dot.offset;
    wp->dot.offset = end;
    int status = line_delete(lp->used() - end, FALSE);
    wp->dot.offset = std::min(saved, wp->dot.line->used());
    return status;
}

} // namespace

int detab_region(int f, int n) {
    if (in_view_mode()) return view_refusal();
    if (settings.hardtab == 0) return FALSE;
    int status = for_lines(f, n, detab_line);
    finish_lines(true);
    return status;
}

int entab_region(int f, int n) {
    if (in_view_mode()) return view_refusal();
    if (settings.hardtab == 0) return FALSE;
    int status = for_lines(f, n, entab_line);
    finish_lines(true);
    return status;
}

int trim_region(int f, int n) {
    if (in_view_mode()) return view_refusal();
    int status = for_lines(f, n, trim_line);
    finish_lines(false);
    return status;
}
