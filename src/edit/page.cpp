// Paging: scrolling the window by a screenful (less the overlap) or by a
// counted number of lines, with the point on the new top line.
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "edit/motion.hpp"

namespace {

int page_length(const Window* wp) {
    int length = wp->rows + (settings.modeflag ? 0 : 1) - settings.overlap;
    return length > 0 ? length : 1;
}

bool point_in_view(const Window* wp) {
    const Line* header = wp->buffer->header_line;
    const Line* lp = wp->top_line;
    for (int i = 0; i < window_text_rows(wp); ++i) {
        if (lp == wp->dot.line) return true;
        if (lp == header) break;
        lp = lp->next();
    }
    return false;
}

// Keys that arrive together (typed ahead, or run from a macro) get no
// redisplay in between, so after a jump the top line may still belong to
// the old view. Paging counts from the view the user is about to see:
// bring it to the point first.
void frame_point(Window* wp) {
    if (point_in_view(wp)) return;
    wp->flags |= UPD_MOVE; // so that the update reframes this window
    update_display(true);
}

int finish_page(Window* wp) {
    wp->dot = {wp->top_line, 0};
    wp->flags |= UPD_HARD;
    return TRUE;
}

} // namespace

int next_page(int f, int n) {
    Window* wp = ed.current_window;
    if (f && n < 0) return previous_page(f, -n);
    frame_point(wp);
    if (!f) n = page_length(wp);
    Line* header = wp->buffer->header_line;
    Line* lp = wp->top_line;
    while (n-- > 0 && lp != header) lp = lp->next();
    wp->top_line = lp;
    return finish_page(wp);
}

int previous_page(int f, int n) {
    Window* wp = ed.current_window;
    if (f && n < 0) return next_page(f, -n);
    frame_point(wp);
    if (!f) n = page_length(wp);
    Line* header = wp->buffer->header_line;
    Line* lp = wp->top_line;
    while (n-- > 0 && lp->prev() != header) lp = lp->prev();
    wp->top_line = lp;
    return finish_page(wp);
}

int set_point_row_in_window(int row) {
    return next_line(TRUE, row - point_row_in_window());
}

namespace {

int scroll_other(int (*page)(int, int), int f, int n) {
    if (!ed.window_list->next) {
        page(f, n);
        return TRUE;
    }
    next_window(FALSE, 1);
    page(f, n);
    previous_window(FALSE, 1);
    return TRUE;
}

} // namespace

int scroll_next_down(int f, int n) {
    return scroll_other(next_page, f, n);
}
int scroll_next_up(int f, int n) {
    return scroll_other(previous_page, f, n);
}
