// The display update: turns window update flags into a new picture and
// writes only what differs from what the terminal shows.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Window;

// Row flags.
inline constexpr uint32_t VF_CHANGED = 0x02;  // may differ from the terminal: write it
inline constexpr uint32_t VF_EXTENDED = 0x04; // shows the point's line scrolled sideways

inline constexpr int NO_REVERSE_START = 999;
inline constexpr int NO_REVERSE_END = 0;

// One row of a screen image.
struct VideoRow {
    uint32_t flags = 0;
    // Colours the row is drawn in.
    int fore = 7, back = 0;
    int rev_start = NO_REVERSE_START, rev_end = NO_REVERSE_END; // [start, end) reversed
    std::u32string text; // one code point per cell (WIDE_RIGHT_HALF: see terminal.hpp)
    // Per cell, the highlighting colour of the text there, or
    // NO_SYNTAX_COLOUR for the row's own.
    std::vector<uint8_t> syntax;
    // More reversed stretches [first, second) of cells: the visible search
    // matches ($hlsearch), in order.
    std::vector<std::pair<int, int>> match_ranges;
};

struct DisplayState {
    int term_row = 1000, term_col = 1000; // where the terminal cursor is; 1000 unknown
    bool screen_garbage = true;           // terminal content unknown: redraw all
    bool message_present = false;
    std::string last_time_shown;
    bool can_erase_eol = true;
    bool has_reverse = true;
    int default_fore = 7, default_back = 0;
    int cursor_row = 0, cursor_col = 0;
    // 1 when the point is on a wide glyph: its right half must fit before
    // the last column (which the "$" marker may take) too.
    int cursor_extra = 0;
    int vt_row = 0, vt_col = 0; // where virtual_put_char writes; vt_col may be < 0
    int hidden_cols = 0;        // columns hidden on the left while a line renders
    uint8_t cell_colour = 0xff; // highlighting colour of the cells being written
    int line_shift_cols = 0;    // shift of the point's line when shown extended
    int text_left = 0;          // cells left of column 0 of the text (line numbers)
    // Colours and reverse last sent to the terminal (-1 unknown), so that
    // they are switched only where they change.
    int term_fore = -1, term_back = -1;
    bool term_reverse = false;
    std::vector<VideoRow> vscreen; // what the terminal should show
};
extern DisplayState disp;

// Set by the search layer: marks the visible matches on the rendered rows
// of the current screen (or clears them) just before rows are written.
extern void (*paint_visible_matches)();

int display_open();  // opens the terminal and allocates the row images
int display_close(); // erases the message line, cursor to the last row, closes
int update_display(bool force);
void mark_screen_garbage(); // the next update clears and redraws everything
// The terminal changed size and term->max_rows / term->max_cols may have
// grown: the row images must hold max_rows + 1 rows of max_cols cells before
// the screen is refit to the new size.
void display_resized();
void mark_all_mode_lines(); // UPD_MODE on every window of the current screen

// Text rows of a window as the display counts them (one more without mode
// lines).
int window_text_rows(const Window* wp);
// Gives the window the top line the next update would: a command that
// reasons about rows then sees the same frame with or without a redisplay.
void frame_window(Window* wp);

// Terminal access shared by the display writers and the message line. Rows
// and columns are relative to the current screen's origin.
void move_cursor(int row, int col);
void select_colours(int fore, int back);
void select_reverse(bool on);
// TRUE when the terminal's erase-to-end-of-line may be used on the current
// screen (it reaches the terminal's right edge, so nothing beside it is lost).
bool screen_can_erase_eol();
void ensure_screen_images();

// Row writers used by the pop-up list (and the mouse screen repaint).
void virtual_move(int row, int col);
void virtual_put_char(int c); // one byte, in the form the byte takes on screen
// The characters of a text (UTF-8 sequences as glyphs in UTF-8 mode),
// stopping after the first one past the right edge.
// With `colours`, each character's cells take the colour of its first byte.
void virtual_put_text(const char* text, int32_t used, const uint8_t* colours = nullptr);
void virtual_erase_eol();
// Writes every changed row above the message line; unless force, stops as
// soon as keys are waiting.
void write_changed_rows(bool force);
