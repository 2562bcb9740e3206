// Windows: views of one buffer with their own point, marks and rows, tiling
// a screen above the message line.
#pragma once
#include <cstdint>

#include "core/core.hpp"

Window* new_window(); // allocated through the reclaiming allocator
void free_window(Window* wp);
// The buffer keeps the window's point, marks and first column for the next
// window that shows it.
void save_window_positions(const Window* wp, Buffer* bp);
void detach_window(Window* wp); // stop showing its buffer, saving positions
// Makes wp current (its buffer becomes the current buffer) and marks every
// mode line, so that they show which window is current.
void make_window_current(Window* wp);
int window_number(Window* wp); // 1-based on the current screen
int window_count_on_screen();
// Window queries of the macro variables.
int current_window_number();   // $curwind
int point_row_in_window();     // $cwline: 1-based row of the point's line
int set_first_column(int col); // writing $fcol
Window* saved_window();        // save-window's window, or null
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
int save_window(int f, int n);
int restore_window(int f, int n);
int change_screen_size(int f, int n);
int change_screen_width(int f, int n);
int change_screen_column(int f, int n);
int change_screen_row(int f, int n);
int update_screen(int f, int n);

#include "display/screen.hpp"
