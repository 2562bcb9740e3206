// Window records and the operations the rest of the editor needs on them.
#include "display/window.hpp"

#include "display/message.hpp"
#include "input/editor.hpp"

Window* new_window() { return new (std::nothrow) Window; }

void free_window(Window* wp) { delete wp; }

void detach_window(Window* wp) {
    Buffer* bp = wp->buffer;
    if (!bp) return;
    if (--bp->window_count == 0) {
        bp->dot_line = wp->dot_line;
        bp->dot_offset = wp->dot_offset;
        for (int i = 0; i < NMARKS; ++i) {
            bp->mark_line[i] = wp->mark_line[i];
            bp->mark_offset[i] = wp->mark_offset[i];
        }
        bp->first_col = wp->first_col;
    }
    wp->buffer = nullptr;
}

void mark_all_windows(int flags) {
    for (Window* wp = ed.window_list; wp; wp = wp->next) wp->flags |= flags;
}

void mark_buffer_windows(Buffer* bp, int flags) {
    for_each_window([&](Window* wp) {
        if (wp->buffer == bp) wp->flags |= flags;
    });
}

int window_number(Window* target) {
    int n = 1;
    for (Window* wp = ed.window_list; wp; wp = wp->next, ++n)
        if (wp == target) return n;
    return 0;
}

int window_count_on_screen() {
    int n = 0;
    for (Window* wp = ed.window_list; wp; wp = wp->next) ++n;
    return n;
}

int show_list_buffer(Buffer* bp) { return pop_up_buffer(bp); }

bool windows_tile_screen() {
    int row = 0;
    for (Window* wp = ed.window_list; wp; wp = wp->next) {
        if (wp->top_row != row || wp->rows < 1) return false;
        row = wp->top_row + wp->rows + 1;
    }
    return true;
}
