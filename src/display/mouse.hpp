// The mouse commands' shared operations: which window, line and byte a
// screen position shows, and bringing forward the screen under the mouse.
#pragma once
#include <cstdint>

struct Window;
struct Line;

Window* window_at_row(int row);
bool is_mode_line_row(const Window* wp, int row);
Line* line_at_row(const Window* wp, int row);
int32_t offset_at_column(const Window* wp, const Line* lp, int col);
void select_screen_at_mouse();

int mouse_move_down(int f, int n);
int mouse_move_up(int f, int n);
int mouse_region_down(int f, int n);
int mouse_region_up(int f, int n);
int mouse_move(int f, int n);
int mouse_resize_screen(int f, int n);
