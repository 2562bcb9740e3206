// Soft wrap. A line's rows are found by walking its characters with the one
// column function, so tabs, control characters and wide glyphs wrap as they
// show; a line of plain printable ASCII is cut every `width` bytes without a
// walk. Only the lines a window shows are laid out, each update.
#include "display/soft_wrap.hpp"

#include <algorithm>

#include "core/core.hpp"
#include "display/gutter.hpp"
#include "display/mode_line.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "display/window.hpp"

namespace {

// What each screen row shows, recorded when the rows are rendered (for the
// mouse, the highlights and the row motions).
struct RowPlace {
    const Window* wp = nullptr;
    Line* lp = nullptr; // null: past the buffer's end
    Segment seg;
    int32_t end = 0; // offset where the row's text ends
};
std::vector<RowPlace> places;
int soft_goal = 0; // column within the row that row motions keep
StateReset reset_soft_wrap([] {
    places.clear();
    soft_goal = 0;
});

bool plain_ascii(const Line* lp) {
    unsigned other = 0;
    for (int32_t i = 0; i < lp->used(); ++i)
        other |=
            static_cast<unsigned char>(static_cast<unsigned char>(lp->text()[i]) - 0x20) > 0x5e;
    return other == 0;
}

// The segment of `offset` in segs.
size_t segment_index(const Rows& segs, int32_t offset) {
    if (segs.uniform)
        return std::min(static_cast<size_t>(std::max(offset, 0) / segs.width), segs.size() - 1);
    auto it = std::upper_bound(segs.list.begin(), segs.list.end(), offset,
                               [](int32_t o, const Segment& g) { return o < g.offset; });
    size_t k = it == segs.list.begin() ? 0 : static_cast<size_t>(it - segs.list.begin()) - 1;
    // The point at the line's end after a full row shows on the row after it.
    return k;
}

int32_t segment_end(const Line* lp, const Rows& segs, size_t k) {
    return k + 1 < segs.size() ? segs[k + 1].offset : lp->used();
}

int row_count(const Window* wp, const Line* lp) {
    if (lp == wp->buffer->header_line) return 1;
    return static_cast<int>(line_segments(lp, text_width(wp)).size());
}

// The point's row counted from the window's first row, or -1 when it is
// not among the first `limit` rows (or lies above them).
int point_row(const Window* wp, int limit) {
    const Line* header = wp->buffer->header_line;
    int row = -wp->top_subrow;
    for (const Line* lp = wp->top_line; row < limit; lp = lp->next()) {
        if (lp == wp->dot.line) {
            if (lp == header) return row;
            const auto& segs = line_segments(lp, text_width(wp));
            row += static_cast<int>(segment_index(segs, wp->dot.offset));
            return row >= 0 && row < limit ? row : -1;
        }
        if (lp == header) return -1;
        row += row_count(wp, lp);
    }
    return -1;
}

void reframe(Window* wp) {
    const int n = window_text_rows(wp);
    const int now = point_row(wp, n);
    if (!(wp->flags & UPD_FORCE) && now >= 0) return;
    int i;
    if (settings.sscroll && !(wp->flags & UPD_FORCE)) {
        // The point went below when it is found further on; else above.
        i = point_row(wp, 1 << 30) >= 0 ? n - 1 : 0;
    } else {
        int r = wp->reframe_row;
        i = r > 0 ? std::min(r - 1, n - 1) : r < 0 ? std::max(n + r, 0) : n / 2;
    }
    // Step back i rows from the point's row.
    Line* lp = wp->dot.line;
    int sub = 0;
    if (lp != wp->buffer->header_line)
        sub = static_cast<int>(segment_index(line_segments(lp, text_width(wp)), wp->dot.offset));
    Line* first = wp->buffer->first_line();
    while (i > 0) {
        if (sub >= i) {
            sub -= i;
            break;
        }
        i -= sub;
        if (lp == first) {
            sub = 0;
            break;
        }
        lp = lp->prev();
        sub = row_count(wp, lp) - 1;
        --i;
    }
    wp->top_line = lp;
    wp->top_subrow = sub;
    wp->flags &= ~UPD_FORCE;
    wp->flags |= UPD_HARD;
}

// A row as it stood before it was rendered again. Every row of a window is
// rendered on each update (an edit may change how its line wraps and move
// everything below), but only a row whose cells or looks came out different
// goes to the terminal again.
class RowBefore {
  public:
    explicit RowBefore(int s) : row_(disp.vscreen[static_cast<size_t>(s)]) {
        const size_t n = static_cast<size_t>(term->cols);
        text_.assign(row_.text, 0, n);
        syntax_.assign(row_.syntax.begin(), row_.syntax.begin() + static_cast<std::ptrdiff_t>(n));
        fore_ = row_.fore;
        back_ = row_.back;
        rev_start_ = row_.rev_start;
        rev_end_ = row_.rev_end;
        row_.flags &= ~VF_EXTENDED;
    }
    RowBefore(const RowBefore&) = delete;
    RowBefore& operator=(const RowBefore&) = delete;
    ~RowBefore() {
        if (!same()) row_.flags |= VF_CHANGED;
    }

  private:
    VideoRow& row_;
    // Kept from row to row, so that an update allocates nothing.
    static inline std::u32string text_;
    static inline std::vector<uint8_t> syntax_;
    int fore_ = 0, back_ = 0, rev_start_ = 0, rev_end_ = 0;

    bool same() const {
        return row_.fore == fore_ && row_.back == back_ && row_.rev_start == rev_start_ &&
               row_.rev_end == rev_end_ &&
               std::equal(text_.begin(), text_.end(), row_.text.begin()) &&
               std::equal(syntax_.begin(), syntax_.end(), row_.syntax.begin());
    }
};

void render_segment(Window* wp, Line* lp, const Rows& segs, size_t k, int s) {
    RowBefore before(s);
    VideoRow& row = disp.vscreen[static_cast<size_t>(s)];
    row.rev_start = NO_REVERSE_START;
    row.rev_end = NO_REVERSE_END;
    // Only a line's first row shows its number.
    draw_gutter(wp, k == 0 ? lp : wp->buffer->header_line, s);
    virtual_move(s, 0);
    disp.hidden_cols = segs[k].col;
    int32_t end = segment_end(lp, segs, k);
    virtual_put_text(lp->text() + segs[k].offset, end - segs[k].offset);
    row.fore = wp->fore_color;
    row.back = wp->back_color;
    virtual_erase_eol();
    disp.hidden_cols = 0;
    disp.text_left = 0;
    places[static_cast<size_t>(s)] = {wp, lp, segs[k], end};
}

void render_empty(Window* wp, int s) {
    RowBefore before(s);
    VideoRow& row = disp.vscreen[static_cast<size_t>(s)];
    row.rev_start = NO_REVERSE_START;
    row.rev_end = NO_REVERSE_END;
    draw_gutter(wp, wp->buffer->header_line, s);
    virtual_move(s, 0);
    row.fore = wp->fore_color;
    row.back = wp->back_color;
    virtual_erase_eol();
    disp.text_left = 0;
    places[static_cast<size_t>(s)] = {wp, nullptr, {}, 0};
}

void render_rows(Window* wp) {
    const int n = window_text_rows(wp);
    Line* header = wp->buffer->header_line;
    Line* lp = wp->top_line;
    size_t k = static_cast<size_t>(std::max(wp->top_subrow, 0));
    int i = 0;
    while (i < n && lp != header) {
        const auto& segs = line_segments(lp, text_width(wp));
        for (; k < segs.size() && i < n; ++k) render_segment(wp, lp, segs, k, wp->top_row + i++);
        lp = lp->next();
        k = 0;
    }
    for (; i < n; ++i) render_empty(wp, wp->top_row + i);
}

// Display column of `offset`, walking from a segment's start.
int column_from(const Line* lp, Segment seg, int32_t offset) {
    int col = seg.col;
    int32_t len;
    for (int32_t i = seg.offset; i < offset && i < lp->used(); i += len)
        col = char_end_column(lp->text(), i, lp->used(), col, &len);
    return col;
}

// The offset in [seg.offset, end] whose character covers column `col`.
int32_t offset_in_row(const Line* lp, Segment seg, int32_t end, int col) {
    int c = seg.col;
    int32_t len;
    for (int32_t i = seg.offset; i < end; i += len) {
        c = char_end_column(lp->text(), i, lp->used(), c, &len);
        if (c > col) return i;
    }
    // Past a row that goes on below: its last character, not the next row.
    if (end < lp->used() && end > seg.offset) return previous_char_offset(lp, end);
    return end;
}

} // namespace

int text_width(const Window* wp) {
    return std::max(1, term->cols - wp->gutter);
}

namespace {

// The rows of the few lines asked for last, so that one update lays out a
// long line once, and a keystroke elsewhere lays out nothing again.
struct Layout {
    const Line* line = nullptr;
    int width = 0;
    uint64_t change = 0;
    int hardtab = 0;
    bool disphigh = false, utf8 = false;
    Rows rows;
    bool plain = false;
};
constexpr int LAYOUTS = 4;
Layout layouts[LAYOUTS];
int next_layout = 0;
StateReset reset_layouts([] {
    for (Layout& l : layouts) l = Layout{};
    next_layout = 0;
});

void lay_out(const Line* lp, int width, Rows& rows) {
    rows.width = width;
    rows.used = lp->used();
    rows.uniform = true;
    rows.list.clear();
    std::vector<Segment>& segs = rows.list;
    segs.assign(1, Segment{});
    int col = 0;
    int32_t len;
    for (int32_t i = 0; i < lp->used(); i += len) {
        int end = char_end_column(lp->text(), i, lp->used(), col, &len);
        // A character that would pass the row's end opens the next row
        // (unless the row is empty: a tab wider than the window).
        if (end > segs.back().col + width && i > segs.back().offset) segs.push_back({i, col});
        col = end;
    }
    if (col >= segs.back().col + width && lp->used() > segs.back().offset)
        segs.push_back({lp->used(), col});
    rows.uniform = false;
}

bool same_settings(const Layout& l, const Line* lp, int width) {
    return l.line == lp && l.width == width && l.hardtab == settings.hardtab &&
           l.disphigh == settings.disphigh && l.utf8 == utf8_mode();
}

// A plain line stays plain after one insertion of plain bytes or one
// removal on it (the only changes that name their line).
bool still_plain(const Layout& l, const Line* lp) {
    if (!l.plain || l.change + 1 != last_text_change.count || last_text_change.line != lp)
        return false;
    const int32_t grown = lp->used() - l.rows.used;
    if (grown <= 0) return true;
    const int32_t from = last_text_change.from;
    if (from < 0 || from + grown > lp->used()) return false;
    for (int32_t i = from; i < from + grown; ++i)
        if (static_cast<unsigned char>(static_cast<unsigned char>(lp->text()[i]) - 0x20) > 0x5e)
            return false;
    return true;
}

void make_uniform(Layout& l, const Line* lp, int width) {
    l.plain = true;
    l.rows.width = width;
    l.rows.used = lp->used();
    l.rows.uniform = true;
    l.rows.list.clear();
}

} // namespace

const Rows& line_segments(const Line* lp, int width) {
    for (Layout& l : layouts) {
        if (!same_settings(l, lp, width)) continue;
        if (l.change == last_text_change.count) return l.rows;
        if (still_plain(l, lp)) {
            make_uniform(l, lp, width);
            l.change = last_text_change.count;
            return l.rows;
        }
    }
    Layout& l = layouts[next_layout];
    next_layout = (next_layout + 1) % LAYOUTS;
    l.line = lp;
    l.width = width;
    l.change = last_text_change.count;
    l.hardtab = settings.hardtab;
    l.disphigh = settings.disphigh;
    l.utf8 = utf8_mode();
    if (plain_ascii(lp))
        make_uniform(l, lp, width);
    else {
        l.plain = false;
        lay_out(lp, width, l.rows);
    }
    return l.rows;
}

void soft_wrap_update_window(Window* wp) {
    if (places.size() < disp.vscreen.size()) places.resize(disp.vscreen.size());
    wp->first_col = 0;
    if (wp->top_line != wp->subrow_line) wp->top_subrow = 0;
    if (wp->top_line != wp->buffer->header_line)
        wp->top_subrow = std::min(wp->top_subrow, row_count(wp, wp->top_line) - 1);
    reframe(wp);
    wp->subrow_line = wp->top_line;
    refresh_gutter(wp);
    if (wp->flags & ~(UPD_MODE | UPD_MOVE)) render_rows(wp);
    if (wp->flags & UPD_MODE) build_mode_line(wp);
    wp->flags = 0;
    wp->reframe_row = 0;
}

void soft_wrap_cursor(Window* wp) {
    if (places.size() < disp.vscreen.size()) places.resize(disp.vscreen.size());
    disp.line_shift_cols = 0;
    disp.cursor_extra = 0;
    const int row = std::max(0, point_row(wp, window_text_rows(wp)));
    disp.cursor_row = wp->top_row + row;
    const RowPlace& p = places[static_cast<size_t>(disp.cursor_row)];
    disp.cursor_col = p.lp == wp->dot.line && p.wp == wp
                          ? column_from(p.lp, p.seg, wp->dot.offset) - p.seg.col
                          : 0;
}

void soft_wrap_highlight(Window* wp) {
    int h = settings.hilight;
    if (h < 0 || h + 1 >= NMARKS || !wp->marks[h].line || !wp->marks[h + 1].line) return;
    // Both marks in text order: (line number, column).
    Buffer* bp = wp->buffer;
    struct Mark {
        int32_t line;
        int col;
    } m[2];
    for (int k = 0; k < 2; ++k)
        m[k] = {line_number_of(bp, wp->marks[h + k].line),
                column_of(wp->marks[h + k].line, wp->marks[h + k].offset)};
    if (m[1].line < m[0].line || (m[1].line == m[0].line && m[1].col < m[0].col))
        std::swap(m[0], m[1]);
    const int n = window_text_rows(wp);
    for (int i = 0; i < n; ++i) {
        const int s = wp->top_row + i;
        VideoRow& row = disp.vscreen[static_cast<size_t>(s)];
        const RowPlace& p = places[static_cast<size_t>(s)];
        const int old_start = row.rev_start, old_end = row.rev_end;
        row.rev_start = NO_REVERSE_START;
        row.rev_end = NO_REVERSE_END;
        if (p.lp && p.wp == wp) {
            const int32_t line = line_number_of(bp, p.lp);
            const int c0 = p.seg.col, c1 = column_from(p.lp, p.seg, p.end);
            int start = line == m[0].line ? std::max(m[0].col, c0) : c0;
            int end = line == m[1].line ? std::min(m[1].col, c1) : c1;
            if (line >= m[0].line && line <= m[1].line && start < end) {
                row.rev_start = start - c0 + wp->gutter;
                row.rev_end = end - c0 + wp->gutter;
            }
        }
        if (row.rev_start != old_start || row.rev_end != old_end) row.flags |= VF_CHANGED;
    }
}

bool soft_wrap_row_place(const Window* wp, int row, Line*& lp, Segment& seg, int32_t& end) {
    if (row < wp->top_row || row >= wp->top_row + window_text_rows(wp)) return false;
    if (static_cast<size_t>(row) >= places.size()) return false;
    const RowPlace& p = places[static_cast<size_t>(row)];
    if (p.wp != wp || !p.lp) return false;
    lp = p.lp;
    seg = p.seg;
    end = p.end;
    return true;
}

int32_t soft_wrap_offset_at(const Line* lp, Segment seg, int32_t end, int col) {
    return offset_in_row(lp, seg, end, seg.col + col);
}

int soft_wrap_line_motion(int n) {
    Window* wp = ed.current_window;
    Buffer* bp = wp->buffer;
    Line* header = bp->header_line;
    if (wp->dot.line == header && n > 0) return FALSE;
    const int width = text_width(wp);
    Line* lp = wp->dot.line;
    Rows segs = lp == header ? Rows{} : line_segments(lp, width);
    size_t k = segment_index(segs, wp->dot.offset);
    if (!(ed.last_command_flags & CF_LINE))
        soft_goal = column_from(lp, segs[k], wp->dot.offset) - segs[k].col;
    ed.this_command_flags |= CF_LINE;
    if (n < 0 && k == 0 && lp == bp->first_line()) return FALSE;
    for (; n > 0 && lp != header; --n) {
        if (k + 1 < segs.size()) {
            ++k;
            continue;
        }
        lp = lp->next();
        k = 0;
        segs = lp == header ? Rows{} : line_segments(lp, width);
    }
    for (; n < 0; ++n) {
        if (k > 0) {
            --k;
            continue;
        }
        if (lp == bp->first_line()) break;
        lp = lp->prev();
        segs = line_segments(lp, width);
        k = segs.size() - 1;
    }
    wp->dot.line = lp;
    wp->dot.offset = lp == header ? 0
                                  : offset_in_row(lp, segs[k], segment_end(lp, segs, k),
                                                  segs[k].col + soft_goal);
    wp->flags |= UPD_MOVE;
    return TRUE;
}
