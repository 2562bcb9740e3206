// Switching the current window to another buffer, with the hooks around
// it; a buffer named on the command line is read when it is first shown.
#include "core/core.hpp"
#include "display/display.hpp"
#include "files/file_place.hpp"
#include "files/files.hpp"
#include "input/input.hpp"

namespace {

void copy_positions(Window* to, const Window* from) {
    to->dot = from->dot;
    to->marks = from->marks;
    to->first_col = from->first_col;
}

void copy_buffer_to_window(const Buffer* bp, Window* wp) {
    wp->dot = bp->dot;
    wp->marks = bp->marks;
    wp->first_col = bp->first_col;
}

} // namespace

int switch_buffer(Buffer* bp) {
    run_hook(hooks.exbhook);
    Window* wp = ed.current_window;
    Buffer* old = ed.current_buffer;
    if (old && --old->window_count == 0) save_window_positions(wp, old);

    ed.current_buffer = bp;
    bp->last_used = ++ed.buffer_use_counter;
    if (!bp->active) {
        // Read the file named on the command line now that it is shown.
        // The window shows the buffer while it is read, so that the read
        // works on the current window and buffer as everywhere else.
        wp->buffer = bp;
        wp->dot = {bp->header_line, 0};
        read_into_buffer(bp->file_name, !(bp->modes & MD_VIEW));
        bp->dot = {bp->first_line(), 0};
        go_to_open_place(bp);
        bp->active = true;
    }
    wp->buffer = bp;
    wp->top_line = bp->header_line;
    wp->flags |= UPD_FORCE | UPD_HARD | UPD_MODE;

    if (bp->window_count++ == 0) {
        copy_buffer_to_window(bp, wp);
    } else {
        // Screens are visited in order and the last one with such a window
        // decides; within a screen the first window counts.
        const Window* source = nullptr;
        for (Screen* sp = screen_list(); sp; sp = sp->next)
            for (Window* other = sp->first_window; other; other = other->next)
                if (other != wp && other->buffer == bp) {
                    source = other;
                    break;
                }
        if (source) copy_positions(wp, source);
    }
    warn_if_changed_on_disk(bp);
    run_hook(hooks.bufhook);
    return TRUE;
}
