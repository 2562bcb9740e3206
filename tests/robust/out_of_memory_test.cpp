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
