// Where a screen position falls: the window, its line and the byte under a
// column, for the mouse commands and the wheel.
#include "display/mouse.hpp"

#include "core/core.hpp"
#include "display/update.hpp"
#include "display/window.hpp"

Window* window_at_row(int row) {
    if (row < 0) return nullptr;
    for (Window* wp = ed.window_list; wp; wp = wp->next)
        if (row < wp->top_row + wp->rows + 1) return wp;
    return nullptr;
}

bool is_mode_line_row(const Window* wp, int row) {
    return wp && settings.modeflag && row == wp->top_row + wp->rows;
}

Line* line_at_row(const Window* wp, int row) {
    int d = row - wp->top_row;
    if (d < 0 || d >= window_text_rows(wp)) return nullptr;
    Line* lp = wp->top_line;
    Line* header = wp->buffer->header_line;
    for (; d > 0 && lp != header; --d) lp = lp->next();
    return lp == header ? nullptr : lp;
}

int32_t offset_at_column(const Window* wp, const Line* lp, int col) {
    const int target = col + wp->first_col;
    int end = 0;
    int32_t len;
    for (int32_t i = 0; i < lp->used(); i += len) {
        end = glyph_end_column(lp->text(), i, lp->used(), end, &len);
        if (end > target) return i;
    }
    return lp->used();
}
