// Scrolling by the mouse wheel.
#include "display/mouse_wheel.hpp"

#include "core/core.hpp"
#include "display/mouse.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "display/window.hpp"

namespace {

// Moves the top line by `n` lines (down the text when positive); the last
// line of the text may reach the top row but no further.
void move_top(Window* wp, int n) {
    Line* header = wp->buffer->header_line;
    Line* lp = wp->top_line;
    for (; n > 0 && lp != header && lp->next() != header; --n) lp = lp->next();
    for (; n < 0 && lp->prev() != header; ++n) lp = lp->prev();
    wp->top_line = lp;
}

// The point's line is on one of the window's text rows.
bool point_in_view(const Window* wp, int rows) {
    const Line* header = wp->buffer->header_line;
    const Line* lp = wp->top_line;
    for (int row = 0; row < rows; ++row, lp = lp->next()) {
        if (lp == wp->dot.line) return true;
        if (lp == header) return false;
    }
    return false;
}

// The line on the window's last text row (or the text's last line).
Line* bottom_line(const Window* wp, int rows) {
    Line* lp = wp->top_line;
    for (int i = 1; i < rows && lp->next() != wp->buffer->header_line; ++i) lp = lp->next();
    return lp;
}

// Puts the point on `lp` at the display column it had.
void move_point_keeping_column(Window* wp, Line* lp) {
    int col = column_of(wp->dot.line, wp->dot.offset) - wp->first_col;
    wp->dot.line = lp;
    wp->dot.offset = offset_at_column(wp, lp, col < 0 ? 0 : col);
}

} // namespace

bool is_wheel_key(KeyCode c) {
    const int low = c & 0xff;
    return (c & K_MOUSE) && !(c & (K_META | K_CTLX | K_SPEC)) &&
           (low == WHEEL_UP || low == WHEEL_DOWN);
}

int mouse_wheel(KeyCode c) {
    Window* wp = window_at_row(settings.ypos - term->row_origin);
    if (!wp) return FALSE;
    const int rows = window_text_rows(wp);
    const bool down = (c & 0xff) == WHEEL_DOWN;
    move_top(wp, down ? WHEEL_LINES : -WHEEL_LINES);
    // The point was in view before: scrolling down can only leave it above
    // the window, scrolling up only below.
    if (!point_in_view(wp, rows))
        move_point_keeping_column(wp, down ? wp->top_line : bottom_line(wp, rows));
    wp->flags |= UPD_HARD | UPD_MOVE;
    return TRUE;
}
