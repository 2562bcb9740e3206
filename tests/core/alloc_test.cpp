// The reclaiming allocator under injected heap failures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/alloc.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/undo.hpp"
#include "files/files.hpp"
#include "support/editor_fixture.hpp"

namespace {

// These tests make a set number of heap allocations fail, then check what alloc_or_reclaim gives
// up from the buffers' undo histories to get its block. Each test types keys to build history,
// arms the failures just before the call, and then compares undo counts and last_used stamps. The
// helper follows next to the tail of undo_list, where the oldest entry sits, and gives 0 for an
// empty list.
int oldest_type(Buffer* bp) {
    UndoEntry* up = bp->undo_list;
    while (up && up->next) up = up->next;
    return up ? up->type : 0;
}

TEST(Alloc, OneFailureCostsTheOldestEntryOfTheLeastRecentlyUsedBuffer) {
    Editor e;
    Buffer* main_buffer = ed.current_buffer;
    Buffer* other = find_buffer("other", true, 0);
    switch_buffer(other);
    switch_buffer(main_buffer);
    e.keys("abc ^F de"); // several undo entries in "main"
    switch_buffer(other);
    e.keys("xyz");
    ASSERT_LT(main_buffer->last_used, other->last_used);
    int32_t main_count = main_buffer->undo_count, other_count = other->undo_count;
    // The loop below reads up->next at once, so the list must hold an entry, and second_oldest is
    // set only if there are two.
    ASSERT_GT(main_count, 1);
    int second_oldest = 0;
    // With entries A, B, C from newest to oldest, only B has a next whose own next is null, so B's
    // type is kept; B is the tail once C is dropped.
    for (UndoEntry* up = main_buffer->undo_list; up->next; up = up->next)
        if (!up->next->next) second_oldest = up->type;

    fail_next_allocations(1);
    void* block = alloc_or_reclaim(64);
    ASSERT_NE(block, nullptr);
    std::free(block);
    EXPECT_EQ(main_buffer->undo_count, main_count - 1);
    EXPECT_EQ(other->undo_count, other_count);
    EXPECT_EQ(oldest_type(main_buffer), second_oldest);
}

TEST(Alloc, BuffersWithoutHistoryAreSkippedAndStampedZero) {
    Editor e;
    Buffer* empty = ed.current_buffer;
    Buffer* other = find_buffer("other", true, 0);
    switch_buffer(other);
    switch_buffer(empty);
    clear_undo(empty);
    switch_buffer(other);
    e.keys("x");
    // With exactly one entry, a single failure is enough to empty this history.
    ASSERT_EQ(other->undo_count, 1);
    // A nonzero stamp here shows that the zero found later was set during the allocation.
    ASSERT_GT(empty->last_used, 0);
    fail_next_allocations(1);
    void* block = alloc_or_reclaim(16);
    ASSERT_NE(block, nullptr);
    std::free(block);
    EXPECT_EQ(empty->last_used, 0);
    EXPECT_EQ(other->undo_count, 0);
    EXPECT_EQ(other->undo_list, nullptr);
}

TEST(Alloc, NullOnlyAfterAllHistoryIsGone) {
    Editor e;
    e.keys("abc");
    // The count far exceeds the few entries typed, so the failures outlast the history.
    fail_next_allocations(1000);
    EXPECT_EQ(alloc_or_reclaim(16), nullptr);
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        if (bp->last_used > 0) {
            EXPECT_EQ(bp->undo_count, 0);
        }
    // Cancels the failures still armed, so that dup_string can allocate.
    fail_next_allocations(0);
    char* copy = dup_string("hello");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "hello");
    std::free(copy);
}

} // namespace
