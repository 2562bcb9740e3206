// The commands that change the current screen's size and its place on the
// terminal.
#include "core/core.hpp"
#include "display/message.hpp"
#include "display/screen.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "display/window.hpp"

namespace {

// Frees wp and all windows after it, leaving prev as the last. If the current window is among
// them, the first window takes over before the free; it survives because prev comes before wp.
void drop_windows_from(Window* prev, Window* wp) {
    prev->next = nullptr;
    while (wp) {
        Window* next = wp->next;
        if (wp == ed.current_window) {
            ed.current_window = ed.window_list;
            ed.current_buffer = ed.window_list->buffer;
        }
        detach_window(wp);
        free_window(wp);
        wp = next;
    }
}

} // namespace

// n counts the message line, so last_row becomes n - 1. The minimum of 3 leaves a window at row 0
// one text row, above its mode line and the message line.
int change_screen_size(int f, int n) {
    if (!f) n = term->max_rows + 1;
    if (n < 3 || n > term->max_rows + 1) {
        message_write("%%Screen size out of range");
        return FALSE;
    }
    if (n - 1 == term->last_row) return TRUE;
    if (n - 1 > term->last_row) {
        Window* wp = ed.window_list;
        while (wp->next) wp = wp->next;
        // The last window takes all the new rows: with n = 24 and top_row 12 it gets 10, rows 12
        // to 21, with the mode line on 22.
        wp->rows = n - wp->top_row - 2;
        wp->flags |= UPD_HARD | UPD_MODE;
    } else {
        // With mode lines a window starting on the new mode-line row would
        // keep no text row at all, so it goes too.
        const int first_gone = settings.modeflag ? n - 2 : n - 1;
        Window* prev = nullptr;
        for (Window* wp = ed.window_list; wp; prev = wp, wp = wp->next) {
            if (prev && wp->top_row >= first_gone) {
                drop_windows_from(prev, wp);
                // wp has been freed, so the loop must not step through it.
                break;
            }
            if (wp->top_row + wp->rows - 1 >= n - 2) {
                wp->rows = n - wp->top_row - 2;
                wp->flags |= UPD_HARD | UPD_MODE;
            }
        }
    }
    term->last_row = n - 1;
    mark_screen_garbage();
    return TRUE;
}

int change_screen_width(int f, int n) {
    if (!f) n = term->max_cols;
    if (n < 10 || n > term->max_cols) {
        message_write("%%Screen width out of range");
        return FALSE;
    }
    term->cols = n;
    term->margin = n / 10;
    term->scroll_size = n - 2 * (n / 10);
    mark_all_windows(UPD_MOVE | UPD_HARD | UPD_MODE);
    mark_screen_garbage();
    return TRUE;
}

int change_screen_column(int f, int n) {
    if (!f) n = 0;
    // Keeps the right edge on the terminal: 80 columns on a terminal of 100 allow origins 0 to 20.
    if (n < 0 || n > term->max_cols - term->cols) {
        message_write("%%Column origin out of range");
        return FALSE;
    }
    term->col_origin = n;
    mark_screen_garbage();
    return TRUE;
}

int change_screen_row(int f, int n) {
    if (!f) n = 0;
    // Both values are last-row indexes: max_rows 49 and last_row 23 allow origins up to 26, which
    // puts the message line on row 49.
    if (n < 0 || n > term->max_rows - term->last_row) {
        message_write("%%Row origin out of range");
        return FALSE;
    }
    term->row_origin = n;
    mark_screen_garbage();
    return TRUE;
}
