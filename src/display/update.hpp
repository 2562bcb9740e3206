// The display update: turns window update flags into a new picture and
// writes only what differs from what the terminal shows.
#pragma once
#include <string>

struct DisplayState {
    int term_row = 1000, term_col = 1000; // where the terminal cursor is; 1000 unknown
    bool screen_garbage = true;           // terminal content unknown: redraw all
    bool message_present = false;
    std::string last_time_shown;
    bool can_erase_eol = true;
    bool has_reverse = true;
    int default_fore = 7, default_back = 0;
    int cursor_row = 0, cursor_col = 0;
};
extern DisplayState disp;

int display_open();  // opens the terminal and allocates the row images
int display_close(); // erases the message line, cursor to the last row, closes
int update_display(bool force);
void mark_screen_garbage(); // the next update clears and redraws everything
// The terminal changed size and term->max_rows / term->max_cols may have
// grown: the row images must hold max_rows + 1 rows of max_cols cells before
// the screen is refit to the new size.
void display_resized();

// Row writers used by the pop-up list (and the mouse screen repaint).
void virtual_move(int row, int col);
void virtual_put_char(int c);
void virtual_erase_eol();
