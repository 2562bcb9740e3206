// Flagging windows for the display update.
#include "core/window.hpp"

#include "core/editor.hpp"

void mark_all_windows(int flags) {
    for (Window* wp = ed.window_list; wp; wp = wp->next) wp->flags |= flags;
}

// Reaches windows on every screen, unlike mark_all_windows; does nothing until the display
// registers its walk.
void mark_buffer_windows(Buffer* bp, int flags) {
    for_each_window([&](Window* wp) {
        if (wp->buffer == bp) wp->flags |= flags;
    });
}
