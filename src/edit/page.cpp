// Paging: scrolling the window by a screenful (less the overlap) or by a
// counted number of lines, with the point on the new top line.
#include "core/buffer.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"
#include "input/editor.hpp"

namespace {

int page_length(const Window* wp) {
    int length = wp->rows + (settings.modeflag ? 0 : 1) - settings.overlap;
    return length > 0 ? length : 1;
}

int finish_page(Window* wp) {
    wp->dot_line = wp->top_line;
    wp->dot_offset = 0;
    wp->flags |= UPD_HARD;
    return TRUE;
}

} // namespace

int next_page(int f, int n) {
    Window* wp = ed.current_window;
    if (f && n < 0) return previous_page(f, -n);
    if (!f) n = page_length(wp);
    Line* header = wp->buffer->header_line;
    Line* lp = wp->top_line;
    while (n-- > 0 && lp != header) lp = lp->next;
    wp->top_line = lp;
    return finish_page(wp);
}

int previous_page(int f, int n) {
    Window* wp = ed.current_window;
    if (f && n < 0) return next_page(f, -n);
    if (!f) n = page_length(wp);
    Line* header = wp->buffer->header_line;
    Line* lp = wp->top_line;
    while (n-- > 0 && lp->prev != header) lp = lp->prev;
    wp->top_line = lp;
    return finish_page(wp);
}
