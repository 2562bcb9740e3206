// Which window, line and byte a screen position shows (the mouse commands
// and the wheel).
#pragma once
#include <cstdint>

struct Window;
struct Line;

Window* window_at_row(int row);
bool is_mode_line_row(const Window* wp, int row);
Line* line_at_row(const Window* wp, int row);
int32_t offset_at_column(const Window* wp, const Line* lp, int col);
