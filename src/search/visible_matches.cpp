// Finding the matches on the rows a window shows. Only the shown part of
// each line is tried, one start per character, so the cost follows the
// screen, not the buffer; a match that runs on over line ends (a pattern
// with a line end in it) is carried onto the rows below.
#include "search/visible_matches.hpp"

#include <algorithm>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "search/search_state.hpp"

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// A MAGIC pattern with a closure can run to the end of the line from
// every start: on very long lines only literal patterns are shown.
constexpr int32_t MAGIC_LINE_LIMIT = 64 * 1024;

int visible_length = -1;
StateReset reset_visible([] { visible_length = -1; });

bool active() {
    return settings.hlsearch && (ed.this_command_flags & CF_MATCHES) && !search.pattern.empty() &&
           visible_length != 0;
}

struct Painter {
    Window* wp;
    TextStream ts;
    const PatternList* list;
    bool magic;
    int cols;         // text columns of the window
    Position carry{}; // where a match begun on an earlier row ends
    bool carrying = false;

    // Cells [from, to) of the window's text columns, as row cells.
    void add(Ranges& out, int shift, int from_col, int to_col) const {
        int a = std::max(from_col - shift, 0), b = std::min(to_col - shift, cols);
        if (a < b) out.emplace_back(a + wp->gutter, b + wp->gutter);
    }

    Ranges line_ranges(Line* lp, int shift) {
        Ranges out;
        if (lp == wp->buffer->header_line) return out;
        if (magic && lp->used() > MAGIC_LINE_LIMIT) return out;
        const char* text = lp->text();
        int32_t k = 0;
        int col = 0;
        if (carrying) {
            if (carry.line != lp) {
                add(out, shift, 0, line_column(lp, lp->used()) + 1);
                return out;
            }
            carrying = false;
            k = carry.offset;
            col = line_column(lp, k);
            add(out, shift, 0, col);
        }
        ColumnMark mark = line_column_start(lp, shift);
        if (mark.offset > k) {
            k = mark.offset;
            col = mark.col;
        }
        const int right = shift + cols;
        MatchRecord rec;
        while (k <= lp->used() && col < right) {
            Position p{lp, k};
            long len = 0;
            if (match_list(ts, *list, 0, FORWARD, p, len, rec) && len > 0) {
                if (p.line != lp) {
                    // Runs past the line end: the rest of the row, and on.
                    add(out, shift, col, line_column(lp, lp->used()) + 1);
                    carry = p;
                    carrying = true;
                    return out;
                }
                int end = col;
                int32_t n;
                for (int32_t i = k; i < p.offset; i += n)
                    end = char_end_column(text, i, lp->used(), end, &n);
                add(out, shift, col, end);
                k = p.offset;
                col = end;
                continue;
            }
            if (k == lp->used()) break;
            int32_t n;
            col = char_end_column(text, k, lp->used(), col, &n);
            k += n;
        }
        return out;
    }
};

PatternList plain_list;
std::string plain_text;

const PatternList& literal_list(const std::string& text) {
    if (plain_list.empty() || text != plain_text) {
        plain_text = text;
        plain_list.assign(1, PatternElement{});
        plain_list[0].kind = PE_STRING;
        plain_list[0].text = text;
    }
    return plain_list;
}

void set_ranges(VideoRow& row, Ranges&& ranges) {
    if (row.match_ranges == ranges) return;
    row.match_ranges = std::move(ranges);
    row.flags |= VF_CHANGED;
}

void paint_window(Window* wp, bool on) {
    const int n = window_text_rows(wp);
    Buffer* bp = wp->buffer;
    const bool magic = on && (bp->modes & MD_MAGIC) && search.magic.special && visible_length < 0;
    std::string text = search.pattern;
    if (visible_length > 0) text.resize(std::min(text.size(), static_cast<size_t>(visible_length)));
    Painter painter{wp,
                    {bp->header_line, (bp->modes & MD_EXACT) != 0},
                    magic ? &search.magic.forward : &literal_list(text),
                    magic,
                    term->cols - wp->gutter};
    Line* lp = wp->top_line;
    for (int i = 0; i < n; ++i) {
        VideoRow& row = disp.vscreen[static_cast<size_t>(wp->top_row + i)];
        if (!on) {
            set_ranges(row, {});
        } else if (settings.softwrap) {
            // Each row shows a stretch of its line from the segment's column.
            Line* shown;
            Segment seg;
            int32_t end;
            painter.carrying = false;
            if (soft_wrap_row_place(wp, wp->top_row + i, shown, seg, end))
                set_ranges(row, painter.line_ranges(shown, seg.col));
            else
                set_ranges(row, {});
            continue;
        } else {
            int shift = wp->first_col + ((row.flags & VF_EXTENDED) ? disp.line_shift_cols : 0);
            set_ranges(row, painter.line_ranges(lp, shift));
        }
        if (lp != bp->header_line) lp = lp->next();
    }
}

void paint() {
    const bool on = active();
    for (Window* wp = ed.window_list; wp; wp = wp->next) paint_window(wp, on);
}

struct Register {
    Register() { paint_visible_matches = paint; }
} register_painter;

} // namespace

void keep_matches_visible() {
    ed.this_command_flags |= CF_MATCHES;
}

void limit_visible_pattern(int length) {
    visible_length = length;
}
