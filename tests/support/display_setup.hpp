// Small helpers for the display tests: fill the current buffer, move the
// point as a motion would, run an update.
#pragma once
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "display/update.hpp"
#include "display/window.hpp"
#include "support/buffer_setup.hpp"

// Replaces the current buffer's text with `count` lines named by `make`.
template <class F> void fill_lines(int count, F make) {
    Buffer* bp = ed.current_buffer;
    for (int i = 1; i <= count; ++i) buffer_append_line(bp, make(i));
    for (Window* wp = ed.window_list; wp; wp = wp->next) {
        if (wp->buffer != bp) continue;
        wp->top_line = wp->dot.line = bp->first_line();
        wp->dot.offset = 0;
        wp->flags |= UPD_HARD | UPD_MODE;
    }
}

inline void fill_numbered(int count) {
    fill_lines(count, [](int i) { return "line " + std::to_string(i); });
}

// The point put on (line, offset) of the window's buffer, and the window
// told it moved.
inline void move_point_to(int line, int offset = 0) {
    Window* wp = ed.current_window;
    wp->dot = {nth_line(wp->buffer, line), offset};
    wp->flags |= UPD_MOVE;
}

inline void redisplay() {
    update_display(true);
}
