// The line primitives: capacity rules and the positions they keep valid.
#include <gtest/gtest.h>

#include <string>

#include "core/alloc.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/kill_ring.hpp"
#include "core/line.hpp"
#include "core/undo.hpp"
#include "display/window.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Each test starts a fresh Editor, puts text and positions in place, then calls the line
// primitives directly and compares the text, the point, the marks and the update flags with what
// they must be. State passes through the global ed, which cw() reads again at each call. Tests
// that need a second observer link in another window after their text exists, because that window
// copies the point of the first one and starts on the same line.
Window* cw() {
    return ed.current_window;
}

// A second window on the current buffer, sharing the screen's rows.
Window* add_second_window() {
    Window* first = ed.window_list;
    Window* second = new_window();
    second->buffer = first->buffer;
    // The window is linked in by hand, so the buffer's count of its windows has to be raised by
    // hand as well.
    ++first->buffer->window_count;
    second->top_line = second->dot.line = first->dot.line;
    second->dot.offset = first->dot.offset;
    int rows = first->rows;
    // One row between the windows belongs to neither: 22 rows would give 11 to the first and 10 to
    // the second, which starts at row 12.
    first->rows = rows / 2;
    second->top_row = first->rows + 1;
    second->rows = rows - first->rows - 1;
    first->next = second;
    return second;
}

// The second insertion brings the line to exactly 16 bytes and still fits, so growth comes with
// the first byte that has no room, not with a full line.
TEST(Line, FirstInsertGetsCapacity16AndTheSeventeenthGrowsTo32) {
    Editor e;
    ASSERT_EQ(line_insert(1, 'a'), TRUE);
    EXPECT_EQ(cw()->dot.line->size(), 16);
    ASSERT_EQ(line_insert(15, 'b'), TRUE);
    EXPECT_EQ(cw()->dot.line->size(), 16);
    ASSERT_EQ(line_insert(1, 'c'), TRUE);
    EXPECT_EQ(cw()->dot.line->size(), 32);
    EXPECT_EQ(cw()->dot.line->used(), 17);
    EXPECT_EQ(e.text(), "a" + std::string(15, 'b') + "c");
}

// Both points are at offset 2. Only the inserting window's point moves past the new bytes, to 4,
// while a position strictly behind the insertion shifts by its length, here the mark from 3 to 5.
TEST(Line, OtherWindowsPointAtTheInsertionStaysInFront) {
    Editor e;
    e.type("abcd");
    Window* other = add_second_window();
    other->dot.offset = 2;
    cw()->dot.offset = 2;
    other->marks[3] = {cw()->dot.line, 3};
    ASSERT_EQ(line_insert(2, 'x'), TRUE);
    EXPECT_EQ(e.text(), "abxxcd");
    EXPECT_EQ(cw()->dot.offset, 4);
    EXPECT_EQ(other->dot.offset, 2);
    EXPECT_EQ(other->marks[3].offset, 5);
    EXPECT_EQ(other->dot.line, cw()->dot.line);
}

TEST(Line, ShownInTwoWindowsAnInsertionFlagsBothHard) {
    Editor e;
    e.type("ab");
    Window* other = add_second_window();
    // Typing has set flags of its own, so they are cleared to leave only what the insertion sets.
    cw()->flags = other->flags = 0;
    line_insert(1, 'x');
    EXPECT_TRUE(cw()->flags & UPD_HARD);
    EXPECT_TRUE(other->flags & UPD_HARD);
}

TEST(Line, FirstChangeAfterASaveAlsoFlagsTheModeLine) {
    Editor e;
    e.type("ab");
    // Clearing BF_CHANGED stands for the save. The first insertion finds the buffer unchanged and
    // adds UPD_MODE; the second finds it already changed and asks for UPD_EDIT alone.
    ed.current_buffer->flags &= ~BF_CHANGED;
    cw()->flags = 0;
    line_insert(1, 'x');
    EXPECT_EQ(cw()->flags, UPD_EDIT | UPD_MODE);
    cw()->flags = 0;
    line_insert(1, 'y');
    EXPECT_EQ(cw()->flags, UPD_EDIT);
}

// The Line object keeps its text and the new empty line goes in front of it, so a pointer held to
// it still finds "abc", now on the second line.
TEST(Line, NewlineAtOffsetZeroLeavesThePointOnTheSplitLine) {
    Editor e;
    e.type("abc");
    cw()->dot.offset = 0;
    Line* before = cw()->dot.line;
    ASSERT_EQ(line_newline(), TRUE);
    EXPECT_EQ(e.text(), "\nabc");
    EXPECT_EQ(cw()->dot.line, before);
    EXPECT_EQ(cw()->dot.offset, 0);
}

TEST(Line, DeletingBackwardMovesMarksAcrossTheRemovedRange) {
    Editor e;
    e.type("abcdefgh");
    cw()->dot.offset = 5;
    Window* other = add_second_window();
    other->marks[0].line = other->marks[1].line = cw()->dot.line;
    other->marks[0].offset = 4;
    other->marks[1].offset = 7;
    // Bytes 2 to 4 go. The mark at 4 was inside them and falls to the start of the gap, 2; the
    // mark at 7 was behind them and moves back by three to 4.
    ASSERT_EQ(line_delete(-3, FALSE), TRUE);
    EXPECT_EQ(e.text(), "abfgh");
    EXPECT_EQ(cw()->dot.offset, 2);
    EXPECT_EQ(other->marks[0].offset, 2);
    EXPECT_EQ(other->marks[1].offset, 4);
}

TEST(Line, DeleteAtTheBufferEnds) {
    Editor e;
    EXPECT_EQ(line_delete(-1, FALSE), FALSE); // empty buffer
    e.type("ab");
    cw()->dot.offset = 0;
    EXPECT_EQ(line_delete(-1, FALSE), FALSE); // start of the first line
    cw()->dot.offset = 2;
    // Success here does not mean that anything was removed, so a caller cannot tell from the
    // result whether the text changed.
    EXPECT_EQ(line_delete(1, FALSE), TRUE); // end of a non-empty last line: unchanged
    EXPECT_EQ(e.text(), "ab");
    line_newline();
    EXPECT_EQ(e.text(), "ab\n");
    ASSERT_EQ(line_delete(1, TRUE), TRUE); // empty last line is removed
    EXPECT_EQ(cw()->dot.line, ed.current_buffer->header_line);
    EXPECT_EQ(kill_text(), "\r");
    EXPECT_EQ(line_delete(1, FALSE), FALSE); // on the header line
}

TEST(Line, KillingAcrossALineBreakPutsACarriageReturnInTheKill) {
    Editor e;
    e.type("ab");
    line_newline();
    e.type("cd");
    // From offset 1 of "ab" the four bytes are b, the line end, c and d: a line end counts as one.
    cw()->dot = {cw()->dot.line->prev(), 1};
    kill_next_slot();
    ASSERT_EQ(line_delete(4, TRUE), TRUE);
    EXPECT_EQ(kill_text(), "b\rcd");
    EXPECT_EQ(e.text(), "a");
    e.type("");
    // A new slot keeps this kill from joining "b\rcd". The backward kill must still read in text
    // order.
    kill_next_slot();
    cw()->dot.offset = 1;
    line_insert_string("xyz");
    ASSERT_EQ(line_delete(-3, TRUE), TRUE);
    EXPECT_EQ(kill_text(), "xyz");
}

TEST(Line, JoinMovesPositionsOfTheSecondLine) {
    Editor e;
    e.type("ab");
    line_newline();
    e.type("cd");
    Window* other = add_second_window();
    // Offset 1 in "cd" becomes 3 in the joined line, the two bytes of "ab" plus 1.
    other->dot = {cw()->dot.line, 1};
    cw()->dot = {cw()->dot.line->prev(), 2};
    ASSERT_EQ(line_join(), TRUE);
    EXPECT_EQ(e.text(), "abcd");
    EXPECT_EQ(other->dot.line, cw()->dot.line);
    EXPECT_EQ(other->dot.offset, 3);
}

TEST(Line, InsertStringBreaksLinesAtCarriageReturnsAndLogsOneEntry) {
    Editor e;
    // With the log emptied first, the single entry can only come from the insertion. Its count of
    // 13 is 3 + 1 + 3 + 1 + 5, each carriage return included.
    clear_undo(ed.current_buffer);
    ASSERT_EQ(line_insert_string("one\rtwo\rthree"), TRUE);
    EXPECT_EQ(e.text(), "one\ntwo\nthree");
    ASSERT_EQ(ed.current_buffer->undo_count, 1);
    EXPECT_EQ(ed.current_buffer->undo_list->type, UNDO_ISTR);
    EXPECT_EQ(ed.current_buffer->undo_list->count, 13);
}

TEST(Line, LineTextIsCutAt127Bytes) {
    Editor e;
    line_insert(200, 'q');
    EXPECT_EQ(line_text(), std::string(127, 'q'));
}

TEST(Line, LongLinesBeyond32KBytesAreHeldWhole) {
    Editor e;
    std::string big(100000, 'x');
    ASSERT_EQ(line_insert_string(big), TRUE);
    // Offset and length are both beyond what a signed 16-bit number holds, so a narrower field
    // anywhere on this path would show up in the text.
    cw()->dot.offset = 50000;
    ASSERT_EQ(line_insert(1, 'Y'), TRUE);
    EXPECT_EQ(cw()->dot.line->used(), 100001);
    ASSERT_EQ(line_delete(-1, FALSE), TRUE);
    EXPECT_EQ(e.text(), big);
}

TEST(Line, OverwriteKeepsATabUntilItsLastByteOffset) {
    Editor e;
    line_insert_string("\tz");
    cw()->dot.offset = 0;
    // The tab still covers columns after the first, so the character goes in before it and z stays
    // in its column.
    ASSERT_EQ(line_overwrite_char('a'), TRUE);
    EXPECT_EQ(e.text(), "a\tz");
}

TEST(Line, ViewModeRefusesEveryPrimitive) {
    Editor e;
    e.type("ab");
    ed.current_buffer->modes |= MD_VIEW;
    EXPECT_EQ(line_insert(1, 'x'), FALSE);
    EXPECT_EQ(line_newline(), FALSE);
    EXPECT_EQ(line_delete(-1, FALSE), FALSE);
    EXPECT_EQ(line_insert_string("zz"), FALSE);
    EXPECT_EQ(e.text(), "ab");
    EXPECT_EQ(e.message(), "[Key illegal in VIEW mode]");
}

TEST(Line, AllocationFailureLeavesTextAndPositions) {
    Editor e;
    e.type(std::string(16, 'a')); // a full line: the next byte must reallocate
    int32_t before = cw()->dot.offset;
    clear_all_undo();
    ed.current_buffer->last_used = 0; // nothing to reclaim
    // Just one allocation fails. The insertion must then report FALSE with the text and the point
    // as they were, not half changed.
    fail_next_allocations(1);
    EXPECT_EQ(line_insert(1, 'b'), FALSE);
    EXPECT_EQ(e.text(), std::string(16, 'a'));
    EXPECT_EQ(cw()->dot.offset, before);
    EXPECT_EQ(e.message(), "%Out of memory");
}

TEST(Line, AppendLineMovesASavedPointOffTheHeader) {
    Editor e;
    Buffer* list = find_buffer("[list]", true, BF_INVISIBLE);
    // An empty buffer's saved point is on the header line; the first append has to bring it onto
    // the new line.
    ASSERT_EQ(buffer_append_line(list, "first"), TRUE);
    EXPECT_EQ(list->dot.line, list->first_line());
    ASSERT_EQ(buffer_append_line(list, "second"), TRUE);
    EXPECT_EQ(e.text_of("[list]"), "first\nsecond");
}

} // namespace

namespace {

TEST(Line, LineNumbersStayRightWhileTypingIntoAnEmptyBuffer) {
    Editor e;
    EXPECT_EQ(e.line(), 1);
    e.type("abc");
    EXPECT_EQ(e.line(), 1);
    e.keys("RET RET x");
    EXPECT_EQ(e.line(), 3);
    e.keys("ESC <");
    EXPECT_EQ(e.line(), 1);
    e.keys("ESC >");
    EXPECT_EQ(e.line(), 4);
}

} // namespace
