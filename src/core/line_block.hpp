// Line blocks: lines read into a buffer are carved out of a few large heap
// blocks instead of one heap request each, which saves the allocator's
// per-request overhead (a tenth of a file of short lines) and most of the
// time of reading. The blocks belong to the buffer and go with it.
#pragma once
#include <cstdint>

struct Buffer;
struct Line;
struct LineBlock;

// Whether a line of `used` bytes is carved; a long one would waste most of a
// block when it does not fit and is a heap block of its own.
bool line_fits_block(int32_t used);
// A carved line of `used` bytes (line_fits_block) in one of bp's blocks,
// ending in LF; nullptr when memory ran out. Its links read as the records
// beside it until the caller links it.
Line* carve_line(Buffer* bp, int32_t used);
// Frees all of bp's blocks; no line of bp may be carved out of them any more.
void release_line_blocks(Buffer* bp);

// A chain of blocks filled away from any buffer, by a thread that reads part
// of a file: its requests never give up undo history (that belongs to the
// editor's own thread) and it is given to a buffer, or freed, as a whole.
Line* carve_line_in(LineBlock*& chain, int32_t used);
void give_line_blocks(Buffer* bp, LineBlock* chain);
void free_line_blocks(LineBlock*& chain);
