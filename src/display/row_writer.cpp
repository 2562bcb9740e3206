// Writing the virtual screen to the terminal: only the differing middle of
// each changed row is sent, long blank tails are erased in one operation,
// and colours and reverse video are switched only where they change. The
// physical screen remembers what the terminal shows.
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

// Widens [start, end) over the cells whose match stretches differ between
// what the row is to show and what the terminal shows.
void cover_changed_matches(VideoRow& v, VideoRow& p, int& start, int& end, int cols) {
    if (v.match_ranges == p.match_ranges) return;
    int lo = cols, hi = 0;
    for (const auto* ranges : {&v.match_ranges, &p.match_ranges})
        for (const auto& [first, last] : *ranges) {
            lo = std::min(lo, std::clamp(first, 0, cols));
            hi = std::max(hi, std::clamp(last, 0, cols));
        }
    if (lo < hi && start >= end) {
        start = lo;
        end = hi;
    } else if (lo < hi) {
        start = std::min(start, lo);
        end = std::max(end, hi);
    }
    p.match_ranges = v.match_ranges;
}

bool same_cell(const VideoRow& v, const VideoRow& p, int col) {
    const size_t c = static_cast<size_t>(col);
    return v.text[c] == p.text[c] && v.syntax[c] == p.syntax[c];
}

// The foreground of a cell: its highlighting colour, except in the region
// highlight, which shows the row's own colours reversed over everything.
int cell_fore(const VideoRow& v, int col) {
    const uint8_t c = v.syntax[static_cast<size_t>(col)];
    return c == NO_SYNTAX_COLOUR || in_reverse(v, col) ? v.fore : c;
}

bool right_half(const std::u32string& text, int col) {
    return text[static_cast<size_t>(col)] == static_cast<char32_t>(WIDE_RIGHT_HALF);
}

void write_row(int r) {
    VideoRow& v = disp.vscreen[static_cast<size_t>(r)];
    VideoRow& p = disp.pscreen[static_cast<size_t>(r)];
    const int cols = term->cols;
    const bool unknown = p.flags & PF_UNKNOWN;
    int start = 0, end = cols;
    if (!unknown) {
        while (start < cols && same_cell(v, p, start)) ++start;
        while (end > start && same_cell(v, p, end - 1)) --end;
        // A wide glyph is written whole, both on the screen (its halves
        // cannot be written apart) and where the terminal showed one.
        while (start > 0 && start < end && (right_half(v.text, start) || right_half(p.text, start)))
            --start;
        while (end < cols && end > start && (right_half(v.text, end) || right_half(p.text, end)))
            ++end;
    }
    if (v.req_fore != v.fore || v.req_back != v.back) {
        v.fore = v.req_fore;
        v.back = v.req_back;
        start = 0;
        end = cols;
    }
    select_colours(v.fore, v.back);
    if (v.rev_start != p.rev_start || v.rev_end != p.rev_end) {
        int lo = std::clamp(std::min(v.rev_start, p.rev_start), 0, cols);
        int hi = std::clamp(std::max(v.rev_end, p.rev_end), 0, cols);
        if (lo < hi) {
            if (start >= end) {
                start = lo;
                end = hi;
            } else {
                start = std::min(start, lo);
                end = std::max(end, hi);
            }
        }
        p.rev_start = v.rev_start;
        p.rev_end = v.rev_end;
    }
    cover_changed_matches(v, p, start, end, cols);
    if (start >= end && !unknown) {
        v.flags &= ~VF_CHANGED;
        return;
    }
    // Blanks at the end of the range go to erase_eol when what follows the
    // range is blank too (and there are more than three of them), but never
    // through a reversed stretch.
    int erase_from = end;
    bool blank_tail = !unknown;
    for (int c = end; blank_tail && c < cols; ++c)
        blank_tail = v.text[static_cast<size_t>(c)] == U' ';
    if (blank_tail && screen_can_erase_eol()) {
        int k = end;
        while (k > start && v.text[static_cast<size_t>(k - 1)] == U' ') --k;
        // Terminals differ in whether an erase honours reverse video, so a
        // reversed stretch is always written out.
        if (in_reverse(v, k)) k = std::max(k, v.rev_end);
        for (const auto& range : v.match_ranges) k = std::max(k, range.second);
        if (end - k > 3) erase_from = k;
    }
    move_cursor(r, start);
    for (int c = start; c < erase_from; ++c) {
        select_colours(cell_fore(v, c), v.back);
        select_reverse(in_reverse(v, c));
        term->put_char(static_cast<int>(v.text[static_cast<size_t>(c)]));
        p.text[static_cast<size_t>(c)] = v.text[static_cast<size_t>(c)];
        p.syntax[static_cast<size_t>(c)] = v.syntax[static_cast<size_t>(c)];
    }
    disp.term_col = erase_from;
    if (erase_from < end) {
        select_colours(v.fore, v.back);
        select_reverse(in_reverse(v, erase_from));
        term->erase_eol();
        std::fill(p.text.begin() + erase_from, p.text.begin() + cols, U' ');
        std::fill(p.syntax.begin() + erase_from, p.syntax.begin() + cols, NO_SYNTAX_COLOUR);
        disp.term_col = 1000; // backends differ in where erase_eol leaves the cursor
    }
    p.flags &= ~PF_UNKNOWN;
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
    for (int r = 0; r < term->last_row; ++r) {
        VideoRow& v = disp.vscreen[static_cast<size_t>(r)];
        VideoRow& p = disp.pscreen[static_cast<size_t>(r)];
        v.flags |= VF_CHANGED;
        v.fore = disp.default_fore;
        v.back = disp.default_back;
        p.rev_start = NO_REVERSE_START;
        p.rev_end = NO_REVERSE_END;
        p.match_ranges.clear();
        std::fill(p.text.begin(), p.text.end(), U' ');
        std::fill(p.syntax.begin(), p.syntax.end(), NO_SYNTAX_COLOUR);
        // A screen that covers only part of the terminal cannot be cleared
        // with erase_eop without wiping the screens around it: its rows are
        // rewritten whole instead.
        if (whole_terminal)
            p.flags &= ~PF_UNKNOWN;
        else
            p.flags |= PF_UNKNOWN;
    }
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
