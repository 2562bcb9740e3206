// Motion and marks; the column arithmetic they use is core's.
#pragma once
#include <cstdint>

#include "core/core.hpp"

struct Line;
struct Buffer;

int current_column(bool indent_only = false);
extern int goal_column;              // $target
int32_t goal_offset(const Line* lp); // first offset whose end column passes goal_column
int set_column(int col);

// The point moved by n bytes, a line end counting one: for callers that
// return over text they counted in bytes. FALSE at the buffer's ends.
int forward_bytes(long n);
int backward_bytes(long n);

int forward_character(int f, int n);
int backward_character(int f, int n);
int beginning_of_line(int f, int n);
int end_of_line(int f, int n);
int beginning_of_file(int f, int n);
int end_of_file(int f, int n);
int next_line(int f, int n);
int next_line_command(int f, int n); // by screen rows with $softwrap
int previous_line_command(int f, int n);
int previous_line(int f, int n);
int next_page(int f, int n);
int previous_page(int f, int n);
int next_paragraph(int f, int n);
int previous_paragraph(int f, int n);
int goto_line(int f, int n);
int set_mark(int f, int n);
int remove_mark(int f, int n);
int exchange_point_and_mark(int f, int n);
int goto_mark(int f, int n);
