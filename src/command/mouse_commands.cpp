// The mouse commands: the left button places the point, drags text and mode
// lines and moves or resizes screens by their corners; the right button
// marks, copies, yanks and kills regions, deletes windows and screens and
// makes new screens. $xpos and $ypos arrive in terminal coordinates and are
// turned into screen coordinates by each command.
#include "command/commands.hpp"

#include <algorithm>
#include <string>

#include "command/loop.hpp"
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"

namespace {

constexpr int LEFT_PRESS = 1, RIGHT_PRESS = 2, RIGHT_RELEASE = 3;

// What one mouse event leaves for the next, in screen coordinates. A last_command of 0 matches no
// button, so the first press always starts a new count.
struct MouseState {
    int last_row = 1000, last_col = 1000;
    int last_command = 0;
    int clicks = 0;
    int screen_counter = 0;
};
MouseState mouse;
StateReset reset_mouse([] { mouse = MouseState{}; });

// Changes xpos and ypos in place, so a command may call it only once per event: with a column
// origin of 10, x = 30 becomes 20, and a second call would make it 10. select_screen_at_mouse has
// to come first, since it compares terminal coordinates and may change the current screen.
void to_screen_coordinates() {
    settings.xpos -= term->col_origin;
    settings.ypos -= term->row_origin;
}

bool at_last_position() {
    return settings.ypos == mouse.last_row && settings.xpos == mouse.last_col;
}

void store_position(int command) {
    mouse.last_row = settings.ypos;
    mouse.last_col = settings.xpos;
    mouse.last_command = command;
}

// The mark pair the mouse highlights with; negative values and those whose
// pair runs past the last mark switch the mouse highlight off, as for the
// display's highlight.
bool highlight_pair(int& h) {
    h = settings.hilight;
    // The highlight uses marks h and h + 1, so both must be below NMARKS.
    return h >= 0 && h + 1 < NMARKS;
}

// On the point's row the line may be shown shifted left (extended); the
// line numbers are not text (a click on them means the line's first shown
// column).
int corrected_column(const Window* wp, int row) {
    // A click inside the gutter counts as text column 0: with a gutter of 4, x = 2 gives 0 and x =
    // 9 gives 5. The shift is added only on the row that shows the point's line.
    int col = std::max(0, settings.xpos - wp->gutter);
    if (wp == ed.current_window && line_at_row(wp, row) == wp->dot.line)
        return col + disp.line_shift_cols;
    return col;
}

// The text position shown at a text column of a screen row.
bool place_at(const Window* wp, int row, int col, Position& at) {
    if (settings.softwrap) {
        Segment seg;
        int32_t end;
        if (!soft_wrap_row_place(wp, row, at.line, seg, end)) return false;
        at.offset = soft_wrap_offset_at(at.line, seg, end, col);
        return true;
    }
    at.line = line_at_row(wp, row);
    if (!at.line) return false;
    at.offset = offset_at_column(wp, at.line, col);
    return true;
}

void move_point_to_mouse(Window* wp) {
    Position at;
    // Where no text is shown the point stays as it was.
    if (!place_at(wp, settings.ypos, settings.xpos, at)) return;
    wp->dot = at;
    wp->flags |= UPD_MOVE;
}

int place_point_at_mouse(const Window* previous) {
    Window* wp = window_at_row(settings.ypos);
    if (!wp) return FALSE;
    // The column has to be worked out before current_window changes, because the shift applies
    // only to the window that was current at the click. It also overwrites xpos, so callers store
    // the raw position beforehand.
    settings.xpos = corrected_column(wp, settings.ypos);
    ed.current_window = wp;
    ed.current_buffer = wp->buffer;
    if (wp != previous) mark_all_mode_lines();
    move_point_to_mouse(wp);
    return TRUE;
}

void scroll_sideways(Window* wp, int by) {
    wp->first_col = std::max(0, wp->first_col + by);
    wp->flags |= UPD_HARD | UPD_MODE;
}

bool scrolls_sideways(int rows, int cols) {
    // A drag straight to the side always scrolls; a slanting one does so only with diagflag set.
    return cols != 0 && (settings.diagflag || rows == 0);
}

void resize_screen_to_mouse() {
    int old_rows = term->last_row, old_cols = term->cols;
    // Positions count from 0 and sizes from 1: a corner dropped at column 79, row 23 makes 80
    // columns by 24 rows. A screen that shrinks uncovers what lay behind it, so then all screens
    // are repainted.
    change_screen_width(TRUE, settings.xpos + 1);
    change_screen_size(TRUE, settings.ypos + 1);
    if (term->last_row < old_rows || term->cols < old_cols) repaint_all_screens(ed.current_screen);
}

void move_screen_to_mouse() {
    // The origins are added back because a screen's place is given in terminal coordinates.
    int row = settings.ypos + term->row_origin, col = settings.xpos + term->col_origin;
    change_screen_row(TRUE, row);
    change_screen_column(TRUE, col);
    repaint_all_screens(ed.current_screen);
}

int new_screen_at_corner() {
    Buffer* bp = ed.current_buffer;
    // create_screen is handed the buffer and not the window, so the window's point is copied into
    // the buffer first.
    bp->dot = ed.current_window->dot;
    std::string name;
    do name = "SCREEN" + std::to_string(mouse.screen_counter++);
    while (find_screen_by_name(name));
    Screen* sp = create_screen(name, bp);
    return sp ? switch_screen(sp, true) : FALSE;
}

int delete_current_screen() {
    Screen* old = ed.current_screen;
    // With no other screen left, deleting this one means leaving the editor, with the usual
    // question about modified buffers. Otherwise another screen becomes current before the old one
    // is deleted.
    if (!old->next) return exit_vexil(FALSE, 1);
    switch_screen(old->next, false);
    delete_other_screen(old);
    return TRUE;
}

// Presses and releases both count. A click in place gives 1 on the press and 2 on the release; a
// second one there gives 3 and 4. A release elsewhere starts again at 1, which is how
// mouse_region_up tells a drag from a click.
void count_right_click() {
    bool again = (mouse.last_command == RIGHT_PRESS || mouse.last_command == RIGHT_RELEASE) &&
                 at_last_position();
    mouse.clicks = again ? mouse.clicks + 1 : 1;
}

} // namespace

void select_screen_at_mouse() {
    const int x = settings.xpos, y = settings.ypos;
    if (y >= term->row_origin && y <= term->row_origin + term->last_row && x >= term->col_origin &&
        x < term->col_origin + term->cols)
        return;
    for (Screen* sp = ed.current_screen->next; sp; sp = sp->next) {
        if (y >= sp->saved_row_origin && y <= sp->saved_row_origin + sp->saved_last_row &&
            x >= sp->saved_col_origin && x <= sp->saved_col_origin + sp->saved_cols) {
            switch_screen(sp, false);
            // No position on a screen matches -1, so a press after the switch cannot count as a
            // repeat of one made on the other screen.
            mouse.last_row = mouse.last_col = -1;
            return;
        }
    }
}

int mouse_move_down(int, int) {
    select_screen_at_mouse();
    to_screen_coordinates();
    mouse.clicks = mouse.last_command == LEFT_PRESS && at_last_position() ? mouse.clicks + 1 : 1;
    // The window of the last event must be looked up before store_position replaces that row. It
    // tells place_point_at_mouse whether the mode lines need redrawing.
    const Window* previous = window_at_row(mouse.last_row);
    store_position(LEFT_PRESS);
    return place_point_at_mouse(previous);
}

int mouse_move_up(int, int) {
    to_screen_coordinates();
    if (at_last_position()) return FALSE;
    const int press_row = mouse.last_row, press_col = mouse.last_col;
    // Corners are tested before windows: a drag from the bottom right one resizes the screen, and
    // one from the top left moves it.
    if (press_row == term->last_row && press_col == term->cols - 1) {
        resize_screen_to_mouse();
        return TRUE;
    }
    if (press_row == 0 && press_col == 0) {
        move_screen_to_mouse();
        return TRUE;
    }
    Window* press = window_at_row(press_row);
    Window* here = window_at_row(settings.ypos);
    if (!press || !here) return FALSE;
    // Both differences are press minus release, so up and left are positive. A press at row 10
    // released at row 7 gives 3 rows; dragging left raises first_col, and the text follows the
    // mouse.
    const int rows = press_row - settings.ypos, cols = press_col - settings.xpos;
    mouse.last_row = settings.ypos;
    mouse.last_col = settings.xpos;
    if (is_mode_line_row(press, press_row)) {
        if (scrolls_sideways(rows, cols)) scroll_sideways(press, cols);
        if (rows == 0) return TRUE;
        if (!press->next) return FALSE; // the bottom mode line stays put
        // A mode line dragged up must end inside its own window, which shrinks by that many rows.
        // Dragged down it must end in the next window, and its own window grows. Anything further
        // is refused.
        if (here == press && rows > 0) {
            make_window_current(press);
            return shrink_window(TRUE, rows);
        }
        if (here == press->next && rows < 0) {
            make_window_current(press);
            return grow_window(TRUE, -rows);
        }
        return FALSE;
    }
    if (here != press || is_mode_line_row(here, settings.ypos))
        return FALSE; // a text row of the same window
    if (scrolls_sideways(rows, cols)) scroll_sideways(press, cols);
    if (press != ed.current_window) make_window_current(press);
    return move_window_down(TRUE, rows);
}

int mouse_region_down(int, int) {
    select_screen_at_mouse();
    to_screen_coordinates();
    count_right_click();
    const Window* previous = window_at_row(mouse.last_row);
    store_position(RIGHT_PRESS);
    if (settings.ypos == 0 && settings.xpos == 0) return new_screen_at_corner();
    int status = place_point_at_mouse(previous);
    if (status != TRUE) return status;
    if (mouse.clicks == 1) {
        int h;
        if (highlight_pair(h)) {
            Window* wp = ed.current_window;
            // The old end mark is cleared so that the former region is not highlighted with the
            // new start. mouse_move sets the end again as the mouse is dragged.
            wp->marks[h + 1].line = nullptr;
            wp->marks[h + 1].offset = 0;
            wp->marks[h] = wp->dot;
        }
        return set_mark(FALSE, 1);
    }
    // A second right click where the last one was kills the region into a
    // kill buffer of its own.
    ed.last_command_flags &= ~CF_KILL;
    return kill_region(FALSE, 1);
}

int mouse_move(int, int) {
    int h;
    // Movement extends the highlight only between a right press and its release. Without a
    // highlight pair, or after another button, the event is accepted and ignored.
    if (!highlight_pair(h) || mouse.last_command != RIGHT_PRESS) return TRUE;
    to_screen_coordinates();
    Window* press = window_at_row(mouse.last_row);
    if (!press || is_mode_line_row(press, mouse.last_row) || mouse.last_row == term->last_row ||
        window_at_row(settings.ypos) != press)
        return FALSE;
    Position at;
    if (!place_at(press, settings.ypos, corrected_column(press, settings.ypos), at)) return FALSE;
    press->marks[h + 1] = at;
    return TRUE;
}

int mouse_region_up(int, int) {
    to_screen_coordinates();
    count_right_click();
    // The press position is read before store_position overwrites it with the release; the tests
    // below depend on where the button went down.
    const int press_row = mouse.last_row, press_col = mouse.last_col;
    Window* press = window_at_row(press_row);
    if (press_row == 0 && press_col == 0) {
        move_screen_to_mouse();
        return TRUE;
    }
    store_position(RIGHT_RELEASE);
    if (is_mode_line_row(press, press_row)) return delete_window(FALSE, 1);
    if (press_row == term->last_row) {
        // Both press and release must be on the bottom row to delete the screen, so sliding off
        // that row before letting go cancels it.
        if (settings.ypos == term->last_row) return delete_current_screen();
        return TRUE;
    }
    Window* wp = window_at_row(settings.ypos);
    if (!wp) return FALSE;
    settings.xpos = corrected_column(wp, settings.ypos);
    ed.current_window = wp;
    ed.current_buffer = wp->buffer;
    // From the third count on, the press has already killed the region, and the release leaves the
    // point where that put it.
    if (mouse.clicks < 3) move_point_to_mouse(wp);
    // A release in another window only moves the point there; nothing is copied or yanked.
    if (wp != press) {
        mark_all_mode_lines();
        return TRUE;
    }
    // Count 1 is a drag, which copies from the mark set by the press to the point. Count 2 is a
    // click in place, which yanks. Later counts reset to 0, so the next press there counts as 1
    // and sets a new mark.
    if (mouse.clicks == 1) return copy_region(FALSE, 1);
    if (mouse.clicks == 2) return yank(FALSE, 1);
    mouse.clicks = 0;
    return TRUE;
}

int mouse_resize_screen(int, int) {
    select_screen_at_mouse();
    to_screen_coordinates();
    resize_screen_to_mouse();
    return TRUE;
}
