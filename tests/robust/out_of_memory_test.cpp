// Memory gone for good: once the heap has refused twice in a row with no
// undo history left to give up, the changed buffers are saved and the editor
// ends with status 2. A single refusal is only reported.
#include <gtest/gtest.h>

#include "core/alloc.hpp"
#include "core/buffer.hpp"
#include "core/invariants.hpp"
#include "input/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(OutOfMemoryDeathTest, SavesChangedBuffersAndEndsWithStatusTwo) {
    TempDir dir;
    EXPECT_EXIT(
        {
            Editor e;
            e.type("precious");
            ed.current_buffer->file_name = dir.file("work.txt");
            fail_next_allocations(1000);
            e.keys("RET RET RET");
        },
        ::testing::ExitedWithCode(2), "out of memory");
    EXPECT_EQ(dir.read("work.txt.save"), "precious\n");
}

TEST(OutOfMemory, OneRefusalIsReportedAndEditingGoesOn) {
    Editor e;
    e.type("abc");
    fail_next_allocations(1);
    e.keys("RET");
    EXPECT_EQ(e.message(), "%Out of memory");
    e.keys("RET x");
    EXPECT_EQ(e.text(), "abc\nx");
    EXPECT_EQ(check_invariants(), "");
}

} // namespace

namespace {

// An insertion logged for undo but refused by the heap must not be undone
// later: that would delete text that was there before it.
TEST(OutOfMemory, UndoNeverTakesBackAnInsertionThatWasRefused) {
    const char* const refused[] = {"ESC 4 0 x", "RET", "ESC 3 RET"};
    for (const char* keys : refused) {
        SCOPED_TRACE(keys);
        Editor e;
        e.type("keep these words");
        e.keys("RET and SPC these ^P ^E");
        // A buffer the reclaim found empty earlier gives up no history.
        ed.current_buffer->last_used = 0;
        fail_next_allocations(1);
        e.keys(keys);
        fail_next_allocations(0);
        e.keys("^_");
        EXPECT_EQ(e.text(), "keep these words\nand these");
        EXPECT_EQ(check_invariants(), "");
    }
}

} // namespace
