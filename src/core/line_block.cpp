// Line blocks of a buffer: a chain of heap blocks growing from 16 KB to 1 MB,
// each filled front to back with line records aligned for their pointers. A
// carved line that is freed leaves a hole until the buffer lets its blocks go
// (cleared or killed): the holes are at most the text that was read.
#include "core/line_block.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "core/alloc.hpp"
#include "core/buffer.hpp"

struct LineBlock {
    LineBlock* next;
    size_t capacity; // bytes after the header
    size_t used;
    char* data() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

constexpr size_t FIRST_BLOCK = 16 * 1024;
constexpr size_t LAST_BLOCK = 1024 * 1024;
constexpr size_t ALIGN = alignof(Line);
constexpr size_t MALLOC_HEADER = 2 * sizeof(size_t); // glibc's chunk header

size_t record_bytes(int32_t used) {
    return (sizeof(Line) + static_cast<size_t>(used) + ALIGN - 1) & ~(ALIGN - 1);
}

// A new block, larger than the last one and large enough for `bytes`. The
// request is a whole number of pages with the allocator's own header, so
// that a large block, which the allocator maps from the system, does not
// touch one more page for its last few bytes.
LineBlock* add_block(Buffer* bp, size_t bytes) {
    constexpr size_t OVERHEAD = sizeof(LineBlock) + MALLOC_HEADER;
    size_t total = FIRST_BLOCK;
    if (bp->line_blocks) total = std::min((bp->line_blocks->capacity + OVERHEAD) * 2, LAST_BLOCK);
    while (total - OVERHEAD < bytes) total *= 2;
    auto* block = static_cast<LineBlock*>(alloc_or_reclaim(total - MALLOC_HEADER));
    if (!block) return nullptr;
    block->next = bp->line_blocks;
    block->capacity = total - OVERHEAD;
    block->used = 0;
    bp->line_blocks = block;
    return block;
}

} // namespace

bool line_fits_block(int32_t used) {
    return record_bytes(used) <= LAST_BLOCK / 8;
}

Line* carve_line(Buffer* bp, int32_t used) {
    size_t bytes = record_bytes(used);
    LineBlock* block = bp->line_blocks;
    if (!block || block->capacity - block->used < bytes) block = add_block(bp, bytes);
    if (!block) return nullptr;
    auto* lp = reinterpret_cast<Line*>(block->data() + block->used);
    block->used += bytes;
    lp->next = lp->prev = lp;
    lp->size = static_cast<uint32_t>(used);
    lp->carved = 1;
    lp->used = static_cast<uint32_t>(used);
    lp->end = LE_LF;
    return lp;
}

void release_line_blocks(Buffer* bp) {
    if (bp->line_blocks) note_text_change(); // their addresses may be reused
    while (LineBlock* block = bp->line_blocks) {
        bp->line_blocks = block->next;
        std::free(block);
    }
}
