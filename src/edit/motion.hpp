// Motion, marks and the column arithmetic. How wide a byte is on the screen
// is decided here and nowhere else.
#pragma once
#include <cstdint>

struct Line;
struct Buffer;

// Display width of byte c when it starts at column col (tabs reach the next
// $hardtab stop; control characters take 2; with $disphigh bytes above 127
// take their printable form's width).
int char_width(int c, int col);
// The column after the character at text[offset] when it starts at col, and
// its byte length: the walk every column computation over a line makes.
int char_end_column(const char* text, int32_t offset, int32_t used, int col, int32_t* length);
// The same for the whole glyph (grapheme cluster) at text[offset], for
// walks that must stop only where the point may stand.
int glyph_end_column(const char* text, int32_t offset, int32_t used, int col, int32_t* length);
// Offsets of the characters after and before offset (a UTF-8 sequence is
// one character in UTF-8 mode); clamped to the line.
int32_t next_char_offset(const Line* lp, int32_t offset);
int32_t previous_char_offset(const Line* lp, int32_t offset);
int column_of(const Line* lp, int32_t offset); // display column of an offset
int current_column(bool indent_only = false);
extern int goal_column;              // $target
int32_t goal_offset(const Line* lp); // first offset whose end column passes goal_column
int set_column(int col);
int32_t line_number_of(Buffer* bp, const Line* lp); // 1-based
// Counts a buffer's structure change so that cached line numbers are dropped.
void invalidate_line_numbers(Buffer* bp);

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
