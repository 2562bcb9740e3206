// Windows: views of one buffer with their own point, marks and rows, tiling
// a screen above the message line.
#pragma once
#include <array>
#include <cstdint>

#include "core/buffer.hpp"

inline constexpr int UPD_FORCE = 0x01; // reframe even if the point is visible
inline constexpr int UPD_MOVE = 0x02;  // the point moved
inline constexpr int UPD_EDIT = 0x04;  // only the point's line changed
inline constexpr int UPD_HARD = 0x08;  // render every row
inline constexpr int UPD_MODE = 0x10;  // render the mode line
inline constexpr int UPD_COLOR = 0x20; // colours changed

struct Window {
    Window* next = nullptr;
    Buffer* buffer = nullptr;
    Line* top_line = nullptr;
    Position dot;
    std::array<Position, NMARKS> marks{};
    int top_row = 0;
    int rows = 0;
    int reframe_row = 0; // >0 from the top, <0 from the bottom, 0 centre
    int flags = 0;
    int fore_color = 7;
    int back_color = 0;
    int32_t first_col = 0;
    int gutter = 0; // columns the line numbers take on the left ($linenums)
    // With $softwrap: rows of top_line above the window, valid while
    // top_line is subrow_line (other commands move top_line alone).
    int top_subrow = 0;
    const Line* subrow_line = nullptr;
};

// Visits every window of every screen.
template <class F> void for_each_window(F f);

Window* new_window(); // allocated through the reclaiming allocator
void free_window(Window* wp);
// The buffer keeps the window's point, marks and first column for the next
// window that shows it.
void save_window_positions(const Window* wp, Buffer* bp);
void detach_window(Window* wp); // stop showing its buffer, saving positions
// Adds flags to every window of the current screen.
void mark_all_windows(int flags = UPD_MODE | UPD_HARD);
void mark_buffer_windows(Buffer* bp, int flags);
// Makes wp current (its buffer becomes the current buffer) and marks every
// mode line, so that they show which window is current.
void make_window_current(Window* wp);
int window_number(Window* wp); // 1-based on the current screen
int window_count_on_screen();
// Window queries of the macro variables.
int current_window_number();          // $curwind
int point_row_in_window();            // $cwline: 1-based row of the point's line
int set_point_row_in_window(int row); // writing $cwline: next-line by the difference
int set_first_column(int col);        // writing $fcol
Window* saved_window();               // save-window's window, or null
void set_saved_window(Window* wp);
// Every window of every screen that shows bp starts again at its first
// line, without marks, as does the buffer's saved point: for a buffer
// whose whole text was just replaced.
void rewind_windows(Buffer* bp);
int show_list_buffer(Buffer* bp);
// Checks the tiling of the current screen (tests and debug builds).
bool windows_tile_screen();

// Commands.
int redraw_display(int f, int n);
int clear_and_redraw(int f, int n);
int next_window(int f, int n);
int previous_window(int f, int n);
int move_window_down(int f, int n);
int move_window_up(int f, int n);
int delete_other_windows(int f, int n);
int delete_window(int f, int n);
int split_current_window(int f, int n);
int grow_window(int f, int n);
int shrink_window(int f, int n);
int resize_window(int f, int n);
int scroll_next_up(int f, int n);
int scroll_next_down(int f, int n);
int save_window(int f, int n);
int restore_window(int f, int n);
int change_screen_size(int f, int n);
int change_screen_width(int f, int n);
int change_screen_column(int f, int n);
int change_screen_row(int f, int n);
int update_screen(int f, int n);

#include "display/screen.hpp"

template <class F> void for_each_window(F f) {
    for (Screen* sp = screen_list(); sp; sp = sp->next)
        for (Window* wp = sp->first_window; wp; wp = wp->next) f(wp);
}
