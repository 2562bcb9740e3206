// The window commands: selecting, splitting, joining, resizing and
// scrolling the windows of the current screen.
#include "core/core.hpp"
#include "display/message.hpp"
#include "display/screen.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "display/window.hpp"

namespace {

void set_window_list(Window* head) {
    ed.window_list = head;
    if (ed.current_screen) ed.current_screen->first_window = head;
}

Window* window_before(Window* target) {
    Window* prev = nullptr;
    for (Window* wp = ed.window_list; wp && wp != target; wp = wp->next) prev = wp;
    return prev;
}

Window* last_window() {
    Window* wp = ed.window_list;
    while (wp->next) wp = wp->next;
    return wp;
}

Line* lines_forward(Window* wp, Line* lp, int n) {
    while (n-- > 0 && lp != wp->buffer->header_line) lp = lp->next();
    return lp;
}

// Steps back, never onto the header line.
Line* lines_back(Window* wp, Line* lp, int n) {
    while (n-- > 0 && lp->prev() != wp->buffer->header_line) lp = lp->prev();
    return lp;
}

// Lines from top_line to the point's line; larger than any window when the
// point is not below top_line.
int point_distance(Window* wp) {
    int d = 0;
    for (Line* lp = wp->top_line; lp != wp->dot.line; lp = lp->next(), ++d)
        if (lp == wp->buffer->header_line) return 1 << 30;
    return d;
}

int mode_line_extra() {
    return settings.modeflag ? 0 : 1;
}

} // namespace

int redraw_display(int f, int n) {
    // The whole argument is kept: the framer clamps it to the window, so 300
    // means the last row rather than what its low eight bits would say.
    ed.current_window->reframe_row = f ? n : 0;
    ed.current_window->flags |= UPD_FORCE;
    return TRUE;
}

int clear_and_redraw(int f, int) {
    if (f) {
        ed.current_window->reframe_row = 0;
        ed.current_window->flags |= UPD_FORCE;
    } else {
        mark_screen_garbage();
    }
    return TRUE;
}

int next_window(int f, int n) {
    Window* wp;
    if (f) {
        int k = window_count_on_screen();
        if (n < 0) n = n + k + 1;
        if (n <= 0 || n > k) {
            message_write("Window number out of range");
            return FALSE;
        }
        wp = ed.window_list;
        while (--n > 0) wp = wp->next;
    } else {
        wp = ed.current_window->next ? ed.current_window->next : ed.window_list;
    }
    make_window_current(wp);
    return TRUE;
}

int previous_window(int f, int n) {
    if (f) return next_window(TRUE, -n);
    Window* wp = window_before(ed.current_window);
    make_window_current(wp ? wp : last_window());
    return TRUE;
}

int move_window_up(int f, int n) {
    (void)f;
    Window* wp = ed.current_window;
    if (n > 0)
        wp->top_line = lines_back(wp, wp->top_line, n);
    else
        wp->top_line = lines_forward(wp, wp->top_line, -n);
    wp->flags |= UPD_HARD;
    // Keep the point in view: it goes to the middle row when it left.
    const int rows = window_text_rows(wp);
    Line* lp = wp->top_line;
    for (int i = 0; i < rows; ++i) {
        if (lp == wp->dot.line) return TRUE;
        if (lp == wp->buffer->header_line) break;
        lp = lp->next();
    }
    wp->dot = {lines_forward(wp, wp->top_line, rows / 2), 0};
    wp->flags |= UPD_MOVE;
    return TRUE;
}

int move_window_down(int f, int n) {
    return move_window_up(f, -n);
}

int delete_other_windows(int, int) {
    Window* cw = ed.current_window;
    for (Window* wp = ed.window_list; wp;) {
        Window* next = wp->next;
        if (wp != cw) {
            detach_window(wp);
            free_window(wp);
        }
        wp = next;
    }
    cw->next = nullptr;
    set_window_list(cw);
    cw->top_line = lines_back(cw, cw->top_line, cw->top_row);
    cw->top_row = 0;
    cw->rows = term->last_row - 1;
    cw->flags |= UPD_HARD | UPD_MODE;
    return TRUE;
}

int delete_window(int, int) {
    Window* cw = ed.current_window;
    if (!ed.window_list->next) {
        message_write("Can not delete this window");
        return FALSE;
    }
    // The neighbour is found by position: the window below for the top
    // window, else the one whose mode line is just above.
    Window* heir = nullptr;
    for (Window* wp = ed.window_list; wp && !heir; wp = wp->next) {
        if (wp == cw) continue;
        if (cw->top_row == 0 ? wp->top_row == cw->rows + 1
                             : wp->top_row + wp->rows == cw->top_row - 1)
            heir = wp;
    }
    if (!heir) return FALSE;
    if (cw->top_row == 0) heir->top_row = 0;
    heir->rows += cw->rows + 1;
    detach_window(cw);
    Window* prev = window_before(cw);
    if (prev)
        prev->next = cw->next;
    else
        set_window_list(cw->next);
    free_window(cw);
    heir->flags |= UPD_HARD;
    make_window_current(heir);
    return TRUE;
}

int split_current_window(int f, int n) {
    Window* cw = ed.current_window;
    if (cw->rows < 3 - mode_line_extra()) {
        message_write("Cannot split a %d line window", cw->rows);
        return FALSE;
    }
    Window* nw = new_window();
    if (!nw) {
        message_abort("%%Out of memory");
        return FALSE;
    }
    nw->buffer = cw->buffer;
    ++cw->buffer->window_count;
    nw->dot = cw->dot;
    nw->marks = cw->marks;
    nw->first_col = cw->first_col;
    nw->fore_color = disp.default_fore;
    nw->back_color = disp.default_back;

    // After a buffer switch with no redisplay yet, the top line may not
    // frame the point: frame it first, as the update would have.
    frame_window(cw);
    const int r = cw->rows;
    const int upper = (r - 1) / 2;
    const int lower = r - upper - 1; // one row goes to the new mode line
    const int d = point_distance(cw);
    if ((!f && d <= upper) || (f && n == 1)) {
        // The point's line would fall on the new mode line: shift by one.
        if (d == upper) cw->top_line = lines_forward(cw, cw->top_line, 1);
        cw->rows = upper;
        nw->next = cw->next;
        cw->next = nw;
        nw->top_row = cw->top_row + upper + 1;
        nw->rows = lower;
    } else {
        Window* prev = window_before(cw);
        nw->next = cw;
        if (prev)
            prev->next = nw;
        else
            set_window_list(nw);
        nw->top_row = cw->top_row;
        nw->rows = upper;
        cw->top_row += upper + 1;
        cw->rows = lower;
        cw->top_line = lines_forward(cw, cw->top_line, upper + 1);
    }
    nw->top_line = cw->top_line;
    cw->flags |= UPD_HARD | UPD_MODE;
    nw->flags |= UPD_HARD | UPD_MODE;
    return TRUE;
}

namespace {

// Moves n rows between the current window and its neighbour; grow gives
// them to the current window.
int resize_by(int n, bool grow) {
    if (!ed.window_list->next) {
        message_write("Only one window");
        return FALSE;
    }
    Window* cw = ed.current_window;
    Window* adj = cw->next ? cw->next : window_before(cw);
    const bool below = adj == cw->next;
    const Window* giver = grow ? adj : cw;
    if (n >= giver->rows + mode_line_extra()) {
        message_write("Impossible change");
        return FALSE;
    }
    if (grow == below) { // the boundary moves down
        if (below) {
            adj->top_row += n;
            adj->top_line = lines_forward(adj, adj->top_line, n);
        } else {
            cw->top_row += n;
            cw->top_line = lines_forward(cw, cw->top_line, n);
        }
    } else if (below) {
        adj->top_row -= n;
        adj->top_line = lines_back(adj, adj->top_line, n);
    } else {
        cw->top_row -= n;
        cw->top_line = lines_back(cw, cw->top_line, n);
    }
    cw->rows += grow ? n : -n;
    adj->rows += grow ? -n : n;
    cw->flags |= UPD_HARD | UPD_MODE;
    adj->flags |= UPD_HARD | UPD_MODE;
    return TRUE;
}

} // namespace

int grow_window(int f, int n) {
    if (n < 0) return shrink_window(f, -n);
    return resize_by(n, true);
}

int shrink_window(int f, int n) {
    if (n < 0) return grow_window(f, -n);
    return resize_by(n, false);
}

int resize_window(int f, int n) {
    if (!f || n == ed.current_window->rows) return TRUE;
    return grow_window(TRUE, n - ed.current_window->rows);
}

int save_window(int, int) {
    set_saved_window(ed.current_window);
    return TRUE;
}

int restore_window(int, int) {
    for (Window* wp = ed.window_list; wp; wp = wp->next) {
        if (wp == saved_window()) {
            make_window_current(wp);
            return TRUE;
        }
    }
    message_write("[No such window exists]");
    return FALSE;
}
