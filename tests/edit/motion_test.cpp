// Point motion: characters, lines with the goal column, pages, goto-line,
// paragraphs, the ends of the buffer and the marks.
#include <gtest/gtest.h>

#include "command/command_decls.hpp"
#include "display/message.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Moves the point through small buffers and checks where it lands, calling commands directly where
// their status matters and using key scripts elsewhere. The numbers after the text in fill are the
// starting line and offset. The position past the last line is the buffer's header line, so
// reaching the end is tested by comparing the point's line with it. Commands also read shared
// state such as goal_column, the window's rows and marks, and settings, which some tests set by
// hand before the call.
TEST(CharacterMotion, ForwardReachesTheEndOfBufferPositionThenFails) {
    Editor e;
    fill("ab", 1, 2);
    EXPECT_EQ(forward_character(FALSE, 1), TRUE);
    EXPECT_EQ(cw()->dot.line, ed.current_buffer->header_line);
    EXPECT_EQ(forward_character(FALSE, 1), FALSE);
    EXPECT_EQ(cw()->dot.line, ed.current_buffer->header_line);
}

TEST(CharacterMotion, BackwardAtTheStartFailsAndKeepsThePoint) {
    Editor e;
    fill("ab\ncd", 2, 1);
    EXPECT_EQ(backward_character(FALSE, 3), TRUE); // over the line end
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 1);
    // Only one of the five steps is possible. The point keeps that step, although the command
    // reports failure.
    EXPECT_EQ(backward_character(FALSE, 5), FALSE);
    EXPECT_EQ(e.offset(), 0);
    EXPECT_EQ(forward_character(FALSE, -1), FALSE); // the opposite command
}

TEST(LineMotion, LastLineToEndOfBufferAndBack) {
    Editor e;
    fill("abcdef", 1, 4);
    e.keys("^N");
    EXPECT_EQ(cw()->dot.line, ed.current_buffer->header_line);
    // The failed move must not lose the goal column, since the ^P below still has to return to
    // offset 4 from a line without text.
    EXPECT_EQ(next_line(FALSE, 1), FALSE);
    e.keys("^P");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 4);
    EXPECT_EQ(previous_line(FALSE, 1), FALSE);
}

TEST(LineMotion, ColumnArithmeticOfTabsAndHighBytes) {
    Editor e;
    fill("\txyz", 1, 0);
    // goal_offset reads this global, so it is set directly here instead of by a line motion.
    goal_column = 5;
    EXPECT_EQ(goal_offset(cw()->dot.line), 0); // the tab covers columns 0-7
    goal_column = 8;
    EXPECT_EQ(goal_offset(cw()->dot.line), 1);

    settings.disphigh = true;
    fill("\xe9z");
    cw()->dot = {line_at(2), 1};
    EXPECT_EQ(current_column(), 3);
    // The two functions measure a high byte differently: with disphigh set, current_column counts
    // three columns for it, while goal_offset is already past it at column 1.
    goal_column = 1;
    EXPECT_EQ(goal_offset(cw()->dot.line), 1);
    settings.hardtab = 0;
    EXPECT_EQ(column_of(line_at(1), 1), 2); // a tab without stops is a control character
}

struct PageCase {
    int overlap;
    bool modeflag;
    int expected_top; // line number of the new top line
};

class NextPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(NextPage, ScrollsByTheWindowLessTheOverlap) {
    Editor e;
    std::string text;
    for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
    fill(text);
    // The height is fixed by hand so that the expected top lines do not depend on the terminal's
    // size.
    cw()->rows = 20;
    settings.overlap = GetParam().overlap;
    settings.modeflag = GetParam().modeflag;
    EXPECT_EQ(next_page(FALSE, 1), TRUE);
    EXPECT_EQ(line_number_of(ed.current_buffer, cw()->top_line), GetParam().expected_top);
    EXPECT_EQ(cw()->dot.line, cw()->top_line);
    EXPECT_EQ(e.offset(), 0);
}

// A page is the 20 rows less the overlap: 1 + 20 - 2 = 19, and with no overlap 21. An overlap of
// 25 exceeds the window, yet the page still advances by one line, to 2. Without mode lines there
// is one more row to scroll, so 1 + 21 - 2 = 20.
INSTANTIATE_TEST_SUITE_P(Pages, NextPage,
                         ::testing::Values(PageCase{2, true, 19}, PageCase{25, true, 2},
                                           PageCase{2, false, 20}, PageCase{0, true, 21}));

TEST(Pages, CountedPagesAreLinesAndStopAtTheEnds) {
    Editor e;
    fill("1\n2\n3\n4\n5");
    // With an argument the count is in lines, not pages: 1 + 3 = 4.
    EXPECT_EQ(next_page(TRUE, 3), TRUE);
    EXPECT_EQ(e.line(), 4);
    // Too large a count stops at the end and still succeeds, with the header line as the top line.
    EXPECT_EQ(next_page(TRUE, 50), TRUE);
    EXPECT_EQ(cw()->top_line, ed.current_buffer->header_line);
    EXPECT_EQ(next_page(TRUE, -50), TRUE); // previous-page never reaches the header
    EXPECT_EQ(e.line(), 1);
}

struct GotoCase {
    int n;
    int status;
    int line; // 11: the end-of-buffer position
};

class GotoLine : public ::testing::TestWithParam<GotoCase> {};

TEST_P(GotoLine, ArgumentCases) {
    Editor e;
    fill("1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 5, 0);
    EXPECT_EQ(goto_line(TRUE, GetParam().n), GetParam().status);
    EXPECT_EQ(e.line(), GetParam().line);
}

// Zero and negative numbers are refused and leave the point alone. A number past the end is not an
// error: 1000 goes to the position after the tenth line.
INSTANTIATE_TEST_SUITE_P(Motion, GotoLine,
                         ::testing::Values(GotoCase{0, FALSE, 5}, GotoCase{-4, FALSE, 5},
                                           GotoCase{1, TRUE, 1}, GotoCase{7, TRUE, 7},
                                           GotoCase{1000, TRUE, 11}));

TEST(GotoLineCommand, EmptyBufferFails) {
    Editor e;
    EXPECT_EQ(goto_line(TRUE, 1), FALSE);
}

TEST(Paragraphs, NoWordAnywhereEndsOnTheEndOfBuffer) {
    Editor e;
    // Neither dots nor dashes form a word, so the backward search finds no paragraph to stop at.
    fill("...\n  --\n", 2, 2);
    EXPECT_EQ(previous_paragraph(FALSE, 1), TRUE);
    EXPECT_EQ(cw()->dot.line, ed.current_buffer->header_line);
}

TEST(BufferEnds, BeginningAndEndOfFile) {
    Editor e;
    fill("ab\ncd", 2, 1);
    e.keys("M-<");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 0);
    e.keys("M->");
    EXPECT_EQ(cw()->dot.line, ed.current_buffer->header_line);
}

struct MarkCase {
    const char* keys;
    int mark;
};

class MarkNumber : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkNumber, ArgumentIsTakenModulo16IntoRange) {
    Editor e;
    fill("abc", 1, 2);
    e.keys(GetParam().keys);
    EXPECT_EQ(e.message(), "[Mark " + std::to_string(GetParam().mark) + " set]");
    EXPECT_EQ(cw()->marks[GetParam().mark].line, cw()->dot.line);
    EXPECT_EQ(cw()->marks[GetParam().mark].offset, 2);
}

// 18 becomes 18 - 16 = 2. The C++ remainder keeps the sign, so -17 leaves -1 and needs 16 added to
// give 15, while -16 leaves 0. The result indexes the window's marks and must not be negative.
INSTANTIATE_TEST_SUITE_P(Marks, MarkNumber,
                         ::testing::Values(MarkCase{"M-.", 0}, MarkCase{"ESC 1 8 M-.", 2},
                                           MarkCase{"ESC - 1 M-.", 15},
                                           MarkCase{"ESC - 1 7 M-.", 15},
                                           MarkCase{"ESC - 1 6 M-.", 0}));

TEST(Marks, ExchangeGotoAndRemove) {
    Editor e;
    fill("abc\ndef", 1, 1);
    e.keys("ESC 3 ^X^X");
    EXPECT_EQ(e.message(), "No mark 3 in this window");
    e.keys("ESC 3 M-. ^N ^E ESC 3 ^X^X");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 1);
    EXPECT_EQ(cw()->marks[3].line, line_at(2));
    EXPECT_EQ(cw()->marks[3].offset, 3);
    e.keys("ESC 3 M-^G");
    EXPECT_EQ(e.line(), 2);
    e.keys("ESC 3 ^X SPC");
    EXPECT_EQ(e.message(), "[Mark 3 removed]");
    // A removed mark must be refused like one that was never set.
    EXPECT_EQ(goto_mark(TRUE, 3), FALSE);
}

} // namespace
