// Writing the virtual screen to the terminal: each changed row goes whole,
// its blank tail as one erase, with colours and reverse video switched only
// where they change. What differs from what the terminal shows is the
// terminal's to find (the headless one keeps no older picture; the POSIX
// one compares and sends only the difference).
#include <algorithm>

#include "core/core.hpp"
#include "display/message.hpp"
#include "display/screen.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "syntax/syntax.hpp"

void move_cursor(int row, int col) {
    if (disp.term_row == row && disp.term_col == col) return;
    term->move(row + term->row_origin, col + term->col_origin);
    disp.term_row = row;
    disp.term_col = col;
}

void select_colours(int fore, int back) {
    if (fore != disp.term_fore) term->set_fore(fore);
    if (back != disp.term_back) term->set_back(back);
    disp.term_fore = fore;
    disp.term_back = back;
}

void select_reverse(bool on) {
    if (on == disp.term_reverse) return;
    term->reverse(on);
    disp.term_reverse = on;
}

bool screen_can_erase_eol() {
    return disp.can_erase_eol && term->col_origin + term->cols >= term->max_cols;
}

namespace {

bool in_reverse(const VideoRow& v, int col) {
    if (col >= v.rev_start && col < v.rev_end) return true;
    for (const auto& [first, end] : v.match_ranges)
        if (col >= first && col < end) return true;
    return false;
}

// The foreground of a cell: its highlighting colour, except in the region
// highlight, which shows the row's own colours reversed over everything.
int cell_fore(const VideoRow& v, int col) {
    const uint8_t c = v.syntax[static_cast<size_t>(col)];
    return c == NO_SYNTAX_COLOUR || in_reverse(v, col) ? v.fore : c;
}

// Where the row's blank tail may start with one erase to the end of the
// line (cols: none), never inside a reversed stretch, since terminals
// differ in whether an erase honours reverse video.
int blank_tail_start(const VideoRow& v, int cols) {
    if (!screen_can_erase_eol()) return cols;
    int k = cols;
    while (k > 0 && v.text[static_cast<size_t>(k - 1)] == U' ') --k;
    if (in_reverse(v, k)) k = std::max(k, v.rev_end);
    for (const auto& range : v.match_ranges) k = std::max(k, range.second);
    return std::min(k, cols);
}

// The row goes to the terminal whole: the terminal compares it with what
// it shows and sends only the difference.
void write_row(int r) {
    VideoRow& v = disp.vscreen[static_cast<size_t>(r)];
    const int cols = term->cols;
    const int erase_from = blank_tail_start(v, cols);
    move_cursor(r, 0);
    // Cells go in runs of one look: colours and reverse video change
    // between runs only.
    for (int c = 0; c < erase_from;) {
        const int fore = cell_fore(v, c);
        const bool reversed = in_reverse(v, c);
        int end = c + 1;
        while (end < erase_from && cell_fore(v, end) == fore && in_reverse(v, end) == reversed)
            ++end;
        select_colours(fore, v.back);
        select_reverse(reversed);
        term->put_cells(v.text.data() + c, end - c);
        c = end;
    }
    disp.term_col = erase_from;
    if (erase_from < cols) {
        select_colours(v.fore, v.back);
        select_reverse(false);
        term->erase_eol();
        disp.term_col = 1000; // backends differ in where erase_eol leaves the cursor
    }
    v.flags &= ~VF_CHANGED;
    select_reverse(false);
    select_colours(v.fore, v.back);
}

} // namespace

void write_changed_rows(bool force) {
    for (int r = 0; r < term->last_row; ++r) {
        if (!(disp.vscreen[static_cast<size_t>(r)].flags & VF_CHANGED)) continue;
        if (!force && term->typeahead()) return;
        write_row(r);
    }
}

// The terminal's content is unknown: clear the screen's area and have every
// row written again.
void full_redraw() {
    // A lone screen may clear the whole terminal; so may one that covers it.
    const bool whole_terminal = (ed.current_screen && !ed.current_screen->next) ||
                                (term->row_origin == 0 && term->col_origin == 0 &&
                                 term->cols >= term->max_cols && term->last_row >= term->max_rows);
    // A screen that covers only part of the terminal cannot be cleared with
    // erase_eop without wiping the screens around it; its rows are written
    // whole all the same.
    for (int r = 0; r < term->last_row; ++r)
        disp.vscreen[static_cast<size_t>(r)].flags |= VF_CHANGED;
    disp.term_row = disp.term_col = 1000;
    disp.term_fore = disp.term_back = -1;
    select_colours(disp.default_fore, disp.default_back);
    select_reverse(false);
    if (whole_terminal) {
        term->move(0, 0);
        term->erase_eop();
    }
    disp.screen_garbage = false;
    disp.message_present = false;
    message_erase();
}
