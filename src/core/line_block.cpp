// Line blocks of a buffer: a chain of blocks growing from 16 KB to 32 MB,
// each filled front to back with line records aligned for their pointers. A
// carved line that is freed leaves a hole until the buffer lets its blocks go
// (cleared or killed): the holes are at most the text that was read. Blocks
// from 2 MB on are mapped from the system on huge-page boundaries and the
// kernel is asked for huge pages there: reading a large file then takes one
// page fault for 2 MB of line records instead of 512.
#include "core/line_block.hpp"

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mapped blocks hold the links to heap lines: the leak checker must look
// through them as it looks through the heap.
#define WATCH_MAPPED(p, n) __lsan_register_root_region(p, n)
#define UNWATCH_MAPPED(p, n) __lsan_unregister_root_region(p, n)
#else
#define WATCH_MAPPED(p, n)
#define UNWATCH_MAPPED(p, n)
#endif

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
    size_t mapped; // bytes mapped for the block, or 0 for a heap block
    char* data() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

constexpr size_t FIRST_BLOCK = 16 * 1024;
constexpr size_t LAST_BLOCK = 32 * 1024 * 1024;
constexpr size_t HUGE_PAGE = 2 * 1024 * 1024;
constexpr size_t LONGEST_CARVED = 128 * 1024; // longer lines are heap blocks
constexpr size_t ALIGN = alignof(Line);
constexpr size_t MALLOC_HEADER = 2 * sizeof(size_t); // glibc's chunk header

size_t record_bytes(int32_t used) {
    return (sizeof(Line) + static_cast<size_t>(used) + ALIGN - 1) & ~(ALIGN - 1);
}

// `total` bytes on a huge-page boundary, with huge pages asked for; the
// mapping is trimmed to exactly that. Null when the system refuses.
void* map_block(size_t total) {
    size_t slack = total + HUGE_PAGE;
    void* raw = ::mmap(nullptr, slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + HUGE_PAGE - 1) & ~(uintptr_t{HUGE_PAGE} - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    size_t after = start + slack - (aligned + total);
    if (after > 0) ::munmap(reinterpret_cast<void*>(aligned + total), after);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), total, MADV_HUGEPAGE);
#endif
    WATCH_MAPPED(reinterpret_cast<void*>(aligned), total);
    return reinterpret_cast<void*>(aligned);
}

// A new block, larger than the last one and large enough for `bytes`. A heap
// request is a whole number of pages with the allocator's own header, so that
// a block the allocator maps from the system does not touch one more page for
// its last few bytes; a large block is mapped in whole huge pages.
LineBlock* add_block(LineBlock*& chain, size_t bytes, bool may_reclaim) {
    constexpr size_t OVERHEAD = sizeof(LineBlock) + MALLOC_HEADER;
    size_t total = FIRST_BLOCK;
    if (const LineBlock* last = chain)
        total = std::min((last->mapped ? last->mapped : last->capacity + OVERHEAD) * 2, LAST_BLOCK);
    while (total - OVERHEAD < bytes) total *= 2;
    LineBlock* block = nullptr;
    size_t mapped = 0;
    if (total >= HUGE_PAGE) {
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
    block->used += bytes;
    lp->init(used, used, true);
    return lp;
}

} // namespace

bool line_fits_block(int32_t used) {
    return record_bytes(used) <= LONGEST_CARVED;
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
        if (block->mapped) {
            UNWATCH_MAPPED(block, block->mapped);
            ::munmap(block, block->mapped);
        } else
            std::free(block);
    }
}
