// Memory that runs out after all undo history is given up fails the command
// with "%Out of memory" and the editor goes on, its buffers intact; only the
// way out for an allocation it cannot go on without saves and ends.
#include <gtest/gtest.h>

#include <new>

#include "core/alloc.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/emergency_save.hpp"
#include "core/invariants.hpp"
#include "input/bindings.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(OutOfMemory, RefusalsForGoodFailTheCommandAndTheEditorGoesOn) {
    Editor e;
    e.type("precious");
    fail_next_allocations(1000);
    e.keys("RET RET RET");
    EXPECT_EQ(e.message(), "%Out of memory");
    EXPECT_FALSE(e.exited());
    fail_next_allocations(0);
    e.keys("RET x");
    EXPECT_EQ(e.text(), "precious\nx");
    EXPECT_EQ(check_invariants(), "");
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

// A command whose own containers cannot grow.
int command_out_of_memory(int, int) {
    throw std::bad_alloc();
}

// Each copy after the first refusal would fail the same way: the yank
// stops there, with one report.
TEST(OutOfMemory, ACountedYankStopsAtTheFirstRefusal) {
    Editor e;
    e.keys("a b c RET ^P ^A ^K ^K");
    ASSERT_EQ(e.text(), "");
    const size_t before = e.messages().size();
    fail_next_allocations(1000);
    e.keys("ESC 5 0 0 ^Y");
    fail_next_allocations(0);
    size_t reports = 0;
    for (size_t i = before; i < e.messages().size(); ++i)
        reports += e.messages()[i] == "%Out of memory";
    EXPECT_EQ(reports, 1u);
    e.keys("x");
    EXPECT_EQ(check_invariants(), "");
}

TEST(OutOfMemory, ACommandThatRunsOutFailsAndTheNextKeyIsRead) {
    Editor e;
    store_binding(K_CTLX | 'Q', KB_COMMAND, command_out_of_memory, nullptr);
    e.type("before ");
    e.keys("^XQ");
    EXPECT_EQ(e.message(), "%Out of memory");
    e.type("after");
    EXPECT_EQ(e.text(), "before after");
}

TEST(OutOfMemoryDeathTest, AnAllocationTheEditorCannotDoWithoutSavesAndEnds) {
    TempDir dir;
    EXPECT_EXIT(
        {
            Editor e;
            e.type("precious");
            ed.current_buffer->file_name = dir.file("work.txt");
            end_for_want_of_memory();
        },
        ::testing::ExitedWithCode(2), "out of memory\nquorvex: saved main to .*work.txt.save");
    EXPECT_EQ(dir.read("work.txt.save"), "precious\n");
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
