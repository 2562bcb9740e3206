// Display columns of long lines without walking them from their start on
// every update: the point's column, and where to start drawing a line that
// is scrolled sideways.
#pragma once
#include <cstdint>

struct Line;

// A byte offset that begins a character whatever the bytes after it are,
// and its display column.
struct ColumnMark {
    int32_t offset = 0;
    int col = 0;
};

// The display column of `offset` in lp (what column_of gives).
int line_column(const Line* lp, int32_t offset);
// The last mark known on lp at or before display column `col`, no more than
// a few hundred bytes short of it; {0, 0} at worst.
ColumnMark line_column_start(const Line* lp, int col);
