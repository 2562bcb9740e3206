// Line blocks of a buffer: a chain of blocks growing from 16 KB to 32 MB,
// each filled front to back with packed carved line records. A
// carved line that is freed leaves a hole until the buffer lets its blocks go
// (cleared or killed): the holes are at most the text that was read. Blocks
// from 2 MB on are mapped from the system, so that they go back to it when
// freed. They are not given huge pages: the last block of each reading
// thread is partly filled, and a huge page is taken whole at its first byte,
// which cost more memory (half of 2 MB a thread) than the page faults saved.
#include "core/line_block.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/alloc.hpp"
#include "core/buffer.hpp"

struct LineBlock {
    LineBlock* next;
    size_t capacity; // bytes after the header
    size_t used;
    size_t mapped;      // bytes mapped for the block, or 0 for a heap block
    uint32_t last_used; // text bytes of the record carved last
    char* data() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

constexpr size_t FIRST_BLOCK = 16 * 1024;
constexpr size_t LAST_BLOCK = 32 * 1024 * 1024;
constexpr size_t MAP_FROM = 2 * 1024 * 1024;         // larger blocks are mapped
constexpr size_t MALLOC_HEADER = 2 * sizeof(size_t); // glibc's chunk header

size_t record_bytes(int32_t used) {
    return sizeof(Line) + static_cast<size_t>(used);
}

// `total` bytes from the system; null when it refuses.
void* map_block(size_t total) {
    void* p = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    return p;
}

// A new block, larger than the last one and large enough for `bytes`. A heap
// request is a whole number of pages with the allocator's own header, so that
// a block the allocator maps from the system does not touch one more page for
// its last few bytes; a large block is mapped in whole pages.
LineBlock* add_block(LineBlock*& chain, size_t bytes, bool may_reclaim) {
    constexpr size_t OVERHEAD = sizeof(LineBlock) + MALLOC_HEADER;
    size_t total = FIRST_BLOCK;
    if (const LineBlock* last = chain)
        total = std::min((last->mapped ? last->mapped : last->capacity + OVERHEAD) * 2, LAST_BLOCK);
    while (total - OVERHEAD < bytes) total *= 2;
    LineBlock* block = nullptr;
    size_t mapped = 0;
    if (total >= MAP_FROM) {
        block = static_cast<LineBlock*>(map_block(total));
        if (block) mapped = total;
    }
    if (!block)
        block = static_cast<LineBlock*>(may_reclaim ? alloc_or_reclaim(total - MALLOC_HEADER)
                                                    : std::malloc(total - MALLOC_HEADER));
    if (!block) return nullptr;
    block->next = chain;
    block->capacity = (mapped ? total : total - MALLOC_HEADER) - sizeof(LineBlock);
    block->used = 0;
    block->mapped = mapped;
    block->last_used = 0;
    chain = block;
    return block;
}

Line* carve_from(LineBlock*& chain, int32_t used, bool may_reclaim) {
    size_t bytes = record_bytes(used);
    LineBlock* block = chain;
    if (!block || block->capacity - block->used < bytes)
        block = add_block(chain, bytes, may_reclaim);
    if (!block) return nullptr;
    auto* lp = reinterpret_cast<Line*>(block->data() + block->used);
    // The first record of a block has no record before it: its previous
    // line is always linked.
    uint32_t back = block->used ? block->last_used : 0;
    block->used += bytes;
    block->last_used = static_cast<uint32_t>(used);
    lp->set_word(static_cast<uint32_t>(used) | back << Line::BACK_SHIFT |
                 uint32_t{LE_LF} << Line::END_SHIFT);
    return lp;
}

} // namespace

bool line_fits_block(int32_t used) {
    return used >= 0 && static_cast<uint32_t>(used) <= Line::LONGEST_CARVED;
}

Line* carve_line(Buffer* bp, int32_t used) {
    return carve_from(bp->line_blocks, used, true);
}

Line* carve_line_in(LineBlock*& chain, int32_t used) {
    return carve_from(chain, used, false);
}

// The chain goes behind the buffer's newest block, which keeps carving
// where it was.
void give_line_blocks(Buffer* bp, LineBlock* chain) {
    if (!chain) return;
    LineBlock* last = chain;
    while (last->next) last = last->next;
    if (LineBlock* newest = bp->line_blocks) {
        last->next = newest->next;
        newest->next = chain;
    } else {
        bp->line_blocks = chain;
    }
}

void release_line_blocks(Buffer* bp) {
    if (bp->line_blocks) note_text_change(); // their addresses may be reused
    free_line_blocks(bp->line_blocks);
}

void free_line_blocks(LineBlock*& chain) {
    while (LineBlock* block = chain) {
        chain = block->next;
        if (block->mapped)
            ::munmap(block, block->mapped);
        else
            std::free(block);
    }
}
