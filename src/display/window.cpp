// Window records and the operations the rest of the editor needs on them:
// allocation, detaching from a buffer, the queries of the macro variables
// and showing a list buffer.
#include "display/window.hpp"

#include <new>

#include "core/core.hpp"
#include "display/message.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"

namespace {
Window* saved = nullptr;
StateReset reset_saved([] { saved = nullptr; });
} // namespace

// Windows come from the reclaiming allocator so that a full heap gives up
// old undo history before a split fails.
Window* new_window() {
    void* block = alloc_or_reclaim(sizeof(Window));
    return block ? new (block) Window : nullptr;
}

void free_window(Window* wp) {
    if (!wp) return;
    if (saved == wp) saved = nullptr;
    wp->~Window();
    std::free(wp);
}

Window* saved_window() {
    return saved;
}
void set_saved_window(Window* wp) {
    saved = wp;
}

void save_window_positions(const Window* wp, Buffer* bp) {
    bp->dot = wp->dot;
    bp->marks = wp->marks;
    bp->first_col = wp->first_col;
}

void detach_window(Window* wp) {
    Buffer* bp = wp->buffer;
    if (!bp) return;
    if (--bp->window_count == 0) save_window_positions(wp, bp);
    wp->buffer = nullptr;
}

void make_window_current(Window* wp) {
    ed.current_window = wp;
    ed.current_buffer = wp->buffer;
    mark_all_mode_lines();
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

int current_window_number() {
    return window_number(ed.current_window);
}

int point_row_in_window() {
    const Window* wp = ed.current_window;
    int row = 1;
    for (const Line* lp = wp->top_line; lp != wp->dot.line; lp = lp->next()) {
        if (lp == wp->buffer->header_line) return 0; // the point is above the window
        ++row;
    }
    return row;
}

int set_first_column(int col) {
    ed.current_window->first_col = col < 0 ? 0 : col;
    ed.current_window->flags |= UPD_HARD | UPD_MODE;
    return TRUE;
}

void rewind_windows(Buffer* bp) {
    for_each_window([bp](Window* wp) {
        if (wp->buffer != bp) return;
        wp->top_line = bp->first_line();
        wp->dot = {bp->first_line(), 0};
        wp->marks = {};
        wp->flags |= UPD_HARD | UPD_MODE;
    });
    bp->dot = {bp->first_line(), 0};
    bp->marks = {};
}

int show_list_buffer(Buffer* bp) {
    // A window on another screen does not show the list to the user: only
    // the current screen's windows count.
    bool shown_here = false;
    for (Window* wp = ed.window_list; wp; wp = wp->next) shown_here |= wp->buffer == bp;
    if (!shown_here) {
        if (settings.popflag) return pop_up_buffer(bp);
        if (!ed.window_list->next && split_current_window(FALSE, 1) != TRUE) return FALSE;
        Window* wp = ed.window_list;
        while (wp == ed.current_window) wp = wp->next;
        detach_window(wp);
        wp->buffer = bp;
        ++bp->window_count;
    }
    rewind_windows(bp);
    bp->modes |= MD_VIEW;
    mark_all_mode_lines();
    return TRUE;
}

bool windows_tile_screen() {
    int row = 0;
    for (Window* wp = ed.window_list; wp; wp = wp->next) {
        if (wp->top_row != row || wp->rows < (settings.modeflag ? 1 : 0)) return false;
        row = wp->top_row + wp->rows + 1;
    }
    return row == term->last_row;
}
