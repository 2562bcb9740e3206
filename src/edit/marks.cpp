// The sixteen marks of a window: setting, clearing, swapping with the point
// and jumping to them.
#include <utility>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/motion.hpp"

namespace {

// A negative argument counts down from the top of the mark range, so that
// -1 names mark 15 (n modulo 16 taken on the positive side).
int mark_number(int f, int n) {
    if (!f) return 0;
    int m = n % NMARKS;
    return m < 0 ? m + NMARKS : m;
}

bool mark_is_set(Window* wp, int m) {
    if (wp->marks[m].line) return true;
    message_write("No mark %d in this window", m);
    return false;
}

} // namespace

int set_mark(int f, int n) {
    Window* wp = ed.current_window;
    int m = mark_number(f, n);
    wp->marks[m] = wp->dot;
    message_write("[Mark %d set]", m);
    return TRUE;
}

int remove_mark(int f, int n) {
    Window* wp = ed.current_window;
    int m = mark_number(f, n);
    wp->marks[m] = {};
    message_write("[Mark %d removed]", m);
    return TRUE;
}

int exchange_point_and_mark(int f, int n) {
    Window* wp = ed.current_window;
    int m = mark_number(f, n);
    if (!mark_is_set(wp, m)) return FALSE;
    std::swap(wp->dot.line, wp->marks[m].line);
    std::swap(wp->dot.offset, wp->marks[m].offset);
    wp->flags |= UPD_MOVE;
    return TRUE;
}

int goto_mark(int f, int n) {
    Window* wp = ed.current_window;
    int m = mark_number(f, n);
    if (!mark_is_set(wp, m)) return FALSE;
    wp->dot = wp->marks[m];
    wp->flags |= UPD_MOVE;
    return TRUE;
}
