// Column arithmetic and line numbers. How wide a byte is on the screen is
// decided here and nowhere else.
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
// The two walks with the choice of $disphigh made by the caller: with
// use_disphigh false a byte above 127 takes one column.
int character_end(const char* text, int32_t i, int32_t used, int col, bool use_disphigh,
                  int32_t* length);
int cluster_end(const char* text, int32_t i, int32_t used, int col, bool use_disphigh,
                int32_t* length);
// Offsets of the characters after and before offset (a UTF-8 sequence is
// one character in UTF-8 mode); clamped to the line.
int32_t next_char_offset(const Line* lp, int32_t offset);
int32_t previous_char_offset(const Line* lp, int32_t offset);
int column_of(const Line* lp, int32_t offset);      // display column of an offset
int32_t line_number_of(Buffer* bp, const Line* lp); // 1-based
// Counts a buffer's structure change so that cached line numbers are dropped.
void invalidate_line_numbers(Buffer* bp);
