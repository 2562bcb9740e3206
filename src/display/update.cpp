// The display update: reframes windows whose point left the view, renders
// the rows their flags ask for into the virtual screen, scrolls the point's
// line sideways, highlights the marked region and hands the changed rows to
// the row writer.
#include "display/update.hpp"

#include <algorithm>

#include "core/core.hpp"
#include "display/clipboard.hpp"
#include "display/column_cache.hpp"
#include "display/gutter.hpp"
#include "display/key_source.hpp"
#include "display/message.hpp"
#include "display/mode_line.hpp"
#include "display/soft_wrap.hpp"
#include "display/terminal.hpp"
#include "display/window.hpp"
#include "syntax/syntax.hpp"

DisplayState disp;
void (*paint_visible_matches)() = nullptr;

void full_redraw(); // row_writer.cpp

namespace {
StateReset reset_display([] { disp = DisplayState{}; });

// Columns of a window's rows that show text.
int text_columns(const Window* wp) {
    return term->cols - wp->gutter;
}

// Renders one buffer line (or nothing, for the header line) into row s.
void render_line(Window* wp, Line* lp, int s, int start_col, int hidden_cols) {
    // A line scrolled sideways is drawn from the last character start known
    // before the window's left edge, not from its first byte.
    ColumnMark from;
    if (start_col < 0 && lp != wp->buffer->header_line) from = line_column_start(lp, -start_col);
    draw_gutter(wp, lp, s);
    virtual_move(s, start_col + from.col);
    disp.hidden_cols = hidden_cols;
    // virtual_put_text stops at the first character past the right edge, so
    // a very long line does not cost its whole length.
    if (lp != wp->buffer->header_line) {
        const uint8_t* colours = syntax_line_colours(wp, lp);
        virtual_put_text(lp->text() + from.offset, lp->used() - from.offset,
                         colours ? colours + from.offset : nullptr);
    }
    VideoRow& row = disp.vscreen[static_cast<size_t>(s)];
    row.fore = wp->fore_color;
    row.back = wp->back_color;
    virtual_erase_eol();
    disp.hidden_cols = 0;
    disp.text_left = 0;
}

void render_normal(Window* wp, Line* lp, int s) {
    render_line(wp, lp, s, -wp->first_col, wp->first_col);
}

// Lines from top_line to lp, or -1 when lp is not among the first `limit`.
int row_of_line(const Window* wp, const Line* lp, int limit) {
    const Line* p = wp->top_line;
    for (int i = 0; i < limit; ++i) {
        if (p == lp) return i;
        if (p == wp->buffer->header_line) return -1;
        p = p->next();
    }
    return -1;
}

void render_point_row(Window* wp) {
    int i = row_of_line(wp, wp->dot.line, window_text_rows(wp));
    if (i < 0) return;
    int s = wp->top_row + i;
    render_normal(wp, wp->dot.line, s);
    disp.vscreen[static_cast<size_t>(s)].flags |= VF_CHANGED;
}

void render_all_rows(Window* wp) {
    Line* lp = wp->top_line;
    for (int i = 0; i < window_text_rows(wp); ++i) {
        int s = wp->top_row + i;
        VideoRow& row = disp.vscreen[static_cast<size_t>(s)];
        row.flags |= VF_CHANGED;
        row.rev_start = NO_REVERSE_START;
        row.rev_end = NO_REVERSE_END;
        render_normal(wp, lp, s);
        if (lp != wp->buffer->header_line) lp = lp->next();
    }
}

void report_display_bug(const char* text) {
    message_force(text);
    next_raw_key();
}

// Row (0-based in the window) at which smooth scrolling puts the point's
// line: the bottom row when it lies below, the top row when above. The
// backward walk does not count the header line as found (it reaches it by
// passing the first line), so the end of the buffer goes to the bottom row.
int smooth_scroll_row(Window* wp, int n) {
    Line* header = wp->buffer->header_line;
    Line* fwd = wp->top_line;
    Line* back = wp->top_line;
    for (;;) {
        if (fwd == wp->dot.line) return n - 1;
        if (back == wp->dot.line && back != header) return 0;
        if (fwd == header && back == header) break; // the point is in neither direction
        if (fwd != header) fwd = fwd->next();
        if (back != header) back = back->prev();
        if (fwd == wp->top_line || back == wp->top_line) break;
    }
    report_display_bug("BUG IN SMOOTH SCROLL--GET ORLO!\n");
    return n / 2; // the ring is inconsistent: centre rather than walk forever
}

void reframe(Window* wp) {
    int n = window_text_rows(wp);
    if (!(wp->flags & UPD_FORCE) && row_of_line(wp, wp->dot.line, n) >= 0) return;
    int i;
    if (settings.sscroll && !(wp->flags & UPD_FORCE)) {
        i = smooth_scroll_row(wp, n);
    } else {
        int r = wp->reframe_row;
        if (r > 0)
            i = std::min(r - 1, n - 1);
        else if (r < 0)
            i = std::max(n + r, 0);
        else
            i = n / 2;
    }
    Line* lp = wp->dot.line;
    Line* first = wp->buffer->first_line();
    while (i > 0 && lp != first) {
        lp = lp->prev();
        --i;
    }
    wp->top_line = lp;
    wp->flags &= ~UPD_FORCE;
    wp->flags |= UPD_HARD;
}

void update_window(Window* wp) {
    reframe(wp);
    refresh_gutter(wp);
    // A change may recolour rows other than the point's (a comment opened).
    if (syntax_refresh(wp)) wp->flags |= UPD_HARD;
    int f = wp->flags & ~UPD_MODE;
    if (f == UPD_EDIT)
        render_point_row(wp);
    else if (f & ~UPD_MOVE)
        render_all_rows(wp);
    if (wp->flags & UPD_MODE) build_mode_line(wp);
    wp->flags = 0;
    wp->reframe_row = 0;
}

void render_extended(Window* wp) {
    int cols = text_columns(wp);
    disp.line_shift_cols =
        disp.cursor_col - ((disp.cursor_col - cols) % term->scroll_size) - term->margin + 1;
    int hidden_cols = wp->first_col + disp.line_shift_cols;
    render_line(wp, wp->dot.line, disp.cursor_row, -hidden_cols, hidden_cols);
    VideoRow& row = disp.vscreen[static_cast<size_t>(disp.cursor_row)];
    // The marker may cover the left half of a wide glyph: its right half
    // must not stay behind alone.
    const size_t left = static_cast<size_t>(wp->gutter);
    if (row.text[left + 1] == static_cast<char32_t>(WIDE_RIGHT_HALF)) row.text[left + 1] = U' ';
    row.text[left] = U'$';
    row.syntax[left] = NO_SYNTAX_COLOUR;
    row.flags |= VF_EXTENDED | VF_CHANGED;
}

int point_glyph_extra(const Window* wp) {
    const Line* lp = wp->dot.line;
    if (!utf8_mode() || wp->dot.offset >= lp->used()) return 0;
    Utf8Char ch = decode_utf8(lp->text(), wp->dot.offset, lp->used());
    return ch.code_point >= 0 && glyph_width(static_cast<uint32_t>(ch.code_point)) == 2 ? 1 : 0;
}

// Places the cursor on the point and scrolls sideways when it is off the
// window to the left or right. TRUE when the point's row is shown extended.
bool compute_cursor(Window* wp) {
    disp.cursor_row =
        wp->top_row + std::max(0, row_of_line(wp, wp->dot.line, window_text_rows(wp)));
    // The column cache: no walk from the start of a long line on every key.
    disp.cursor_col = line_column(wp->dot.line, wp->dot.offset) - wp->first_col;
    disp.cursor_extra = point_glyph_extra(wp);
    const int reach = disp.cursor_col + disp.cursor_extra;
    int hjump = std::max(1, settings.hjump);
    while (disp.cursor_col < 0) {
        if (wp->first_col < hjump) {
            disp.cursor_col += wp->first_col;
            wp->first_col = 0;
        } else {
            disp.cursor_col += hjump;
            wp->first_col -= hjump;
        }
        wp->flags |= UPD_HARD | UPD_MODE;
    }
    const int cols = text_columns(wp);
    if (settings.hscroll) {
        disp.line_shift_cols = 0;
        if (reach >= cols - 1) {
            // Jump in one step rather than one hjump at a time.
            int steps = (reach - (cols - 1)) / hjump + 1;
            disp.cursor_col -= steps * hjump;
            wp->first_col += steps * hjump;
            wp->flags |= UPD_HARD | UPD_MODE;
        }
    } else if (reach >= cols - 1) {
        render_extended(wp);
        return true;
    } else {
        disp.line_shift_cols = 0;
    }
    return false;
}

// Display column reached by the first `offset` bytes of lp, counting no
// further than `limit` columns.
int bounded_column(const Line* lp, int32_t offset, int limit) {
    int col = 0;
    int32_t len;
    for (int32_t i = 0; i < offset && i < lp->used() && col < limit; i += len)
        col = char_end_column(lp->text(), i, lp->used(), col, &len);
    return col;
}

struct MarkPlace {
    int row = 0;
    int col = 0;
    bool found = false;
};

void highlight_region(Window* wp) {
    int h = settings.hilight;
    if (h < 0 || h + 1 >= NMARKS) return; // no such pair of marks: no highlight
    if (!wp->marks[h].line || !wp->marks[h + 1].line) return;
    const int n = window_text_rows(wp);
    MarkPlace m[2];
    Line* header = wp->buffer->header_line;
    Line* first = wp->buffer->first_line();
    Line* fwd = wp->top_line;
    Line* back = wp->top_line;
    int fwd_row = 0, back_row = 0;
    bool fwd_done = false, back_done = false;
    auto note = [&](Line* lp, int row) {
        for (int k = 0; k < 2; ++k)
            if (!m[k].found && wp->marks[h + k].line == lp) m[k] = {row, 0, true};
    };
    while (!(m[0].found && m[1].found) && !(fwd_done && back_done)) {
        if (!fwd_done) {
            note(fwd, fwd_row);
            if (fwd == header)
                fwd_done = true;
            else {
                fwd = fwd->next();
                ++fwd_row;
            }
        }
        if (!back_done) {
            note(back, back_row);
            if (back == first || back == header)
                back_done = true;
            else {
                back = back->prev();
                --back_row;
            }
        }
    }
    if (!m[0].found || !m[1].found) return;
    if ((m[0].row < 0 && m[1].row < 0) || (m[0].row >= n && m[1].row >= n)) return;
    const int limit = wp->first_col + disp.line_shift_cols + term->cols + 1;
    for (int k = 0; k < 2; ++k)
        m[k].col = bounded_column(wp->marks[h + k].line, wp->marks[h + k].offset, limit);
    if (m[1].row < m[0].row || (m[1].row == m[0].row && m[1].col < m[0].col)) std::swap(m[0], m[1]);
    Line* lp = wp->top_line;
    for (int i = 0; i < n; ++i) {
        VideoRow& row = disp.vscreen[static_cast<size_t>(wp->top_row + i)];
        const int old_start = row.rev_start, old_end = row.rev_end;
        if (i < m[0].row || i > m[1].row) {
            row.rev_start = NO_REVERSE_START;
            row.rev_end = NO_REVERSE_END;
        } else {
            int start = i == m[0].row ? m[0].col : 0;
            int end = i == m[1].row  ? m[1].col
                      : lp == header ? 0
                                     : bounded_column(lp, lp->used(), limit);
            int shift = wp->first_col + ((row.flags & VF_EXTENDED) ? disp.line_shift_cols : 0);
            // Past the line numbers only.
            row.rev_start = std::max(start - shift, 0) + wp->gutter;
            row.rev_end = std::max(end - shift, 0) + wp->gutter;
        }
        // A range that changed must reach the terminal in this update.
        if (row.rev_start != old_start || row.rev_end != old_end) row.flags |= VF_CHANGED;
        if (lp != header) lp = lp->next();
    }
    wp->flags |= UPD_HARD;
}

void undo_extended_rows() {
    for (Window* wp = ed.window_list; wp; wp = wp->next) {
        Line* lp = wp->top_line;
        Line* header = wp->buffer->header_line;
        for (int i = 0; i < window_text_rows(wp); ++i) {
            int s = wp->top_row + i;
            VideoRow& row = disp.vscreen[static_cast<size_t>(s)];
            if ((row.flags & VF_EXTENDED) &&
                !(wp == ed.current_window && s == disp.cursor_row &&
                  disp.cursor_col + disp.cursor_extra >= text_columns(wp) - 1)) {
                render_normal(wp, lp, s);
                row.flags &= ~VF_EXTENDED;
                row.flags |= VF_CHANGED;
            }
            if (lp != header) lp = lp->next();
        }
    }
}

void update_rows_and_cursor(Window* cw) {
    for (Window* wp = ed.window_list; wp; wp = wp->next)
        if (wp->flags) update_window(wp);
    bool extended = compute_cursor(cw);
    if (cw->flags) {
        render_all_rows(cw);
        if (extended) render_extended(cw);
        build_mode_line(cw);
        cw->flags = 0;
    }
    highlight_region(cw);
    undo_extended_rows();
}

} // namespace

void frame_window(Window* wp) {
    reframe(wp);
}

int window_text_rows(const Window* wp) {
    return settings.modeflag ? wp->rows : wp->rows + 1;
}

void mark_screen_garbage() {
    disp.screen_garbage = true;
}

void mark_all_mode_lines() {
    for (Window* wp = ed.window_list; wp; wp = wp->next) wp->flags |= UPD_MODE;
}

int display_open() {
    term->open();
    term->kbd_open();
    term->reverse(0);
    disp.term_reverse = false;
    term->set_default_colours(disp.default_fore, disp.default_back);
    tell_mouse_moves();
    ensure_screen_images();
    return TRUE;
}

int display_close() {
    sync_clipboard(); // a kill just before leaving
    message_erase();
    term->move(term->last_row + term->row_origin, term->col_origin);
    term->flush();
    term->kbd_close();
    term->close();
    return TRUE;
}

int update_display(bool force) {
    if (!force && (term->typeahead() || keyboard_macro_is_playing())) return TRUE;
    if (!ed.current_window) return TRUE;
    ensure_screen_images();
    Window* cw = ed.current_window;
    if (settings.softwrap) {
        // Motion inside a line flags nothing, but may leave the shown rows:
        // the current window is always checked.
        for (Window* wp = ed.window_list; wp; wp = wp->next)
            if (wp->flags || wp == cw) soft_wrap_update_window(wp);
        soft_wrap_cursor(cw);
        soft_wrap_highlight(cw);
    } else {
        update_rows_and_cursor(cw);
    }
    if (paint_visible_matches) paint_visible_matches();
    if (disp.screen_garbage) {
        if (settings.gflags & GFLAG_NO_REDRAW)
            disp.screen_garbage = false;
        else
            full_redraw();
    }
    write_changed_rows(force);
    move_cursor(disp.cursor_row, disp.cursor_col - disp.line_shift_cols + cw->gutter);
    sync_clipboard();
    term->flush();
    return TRUE;
}

int update_screen(int, int) {
    update_display(true);
    return TRUE;
}

namespace {
// Highlighting stops its idle parse for a waiting key and colours only the
// rows a window shows.
const bool syntax_screen_filled = [] {
    syntax_screen.typeahead = [] { return term && term->typeahead(); };
    syntax_screen.has_colours = [] { return term && term->has_colours(); };
    syntax_screen.text_rows = window_text_rows;
    return true;
}();
} // namespace
