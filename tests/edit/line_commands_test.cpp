// Line commands: kill-to-end-of-line's counts, delete-blank-lines,
// open-line, newline with word wrap, newline-and-indent, and the C-mode
// newline, brace and pound aids.
#include <gtest/gtest.h>

#include <string>

#include "command/command_decls.hpp"
#include "core/kill_ring.hpp"
#include "display/message.hpp"
#include "edit/cmode.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Tests the commands that kill, open, break and delete lines, and the aids that act while C text
// is typed. The table tests fill a buffer, run one command or type one character, and compare the
// resulting text, with the kill text where something is killed. The C mode tests switch the mode
// on in SetUp and then type, so the aids run through ordinary input. The newline test observes the
// wrap hook through a counter instead of doing a real wrap.
struct KillCase {
    const char* name;
    int line, offset;
    const char* keys;
    const char* after;
    const char* killed;
};

class KillToEndOfLine : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillToEndOfLine, Amounts) {
    const KillCase& c = GetParam();
    Editor e;
    fill("one\ntwo\nthree\nfour", c.line, c.offset);
    e.keys(c.keys);
    EXPECT_EQ(e.text(), c.after);
    EXPECT_EQ(kill_text(), c.killed);
}

// A line end appears as \r in the kill text. A count of 0 kills back to the start of the line,
// "tw" from offset 2. A count of -1 also takes the line before, and the kill text keeps buffer
// order: "two\rt". Where fewer lines exist than the count asks for, as with 3 from the third of
// four lines, nothing at all is killed.
INSTANTIATE_TEST_SUITE_P(
    LineCommands, KillToEndOfLine,
    ::testing::Values(KillCase{"rest", 2, 1, "^K", "one\nt\nthree\nfour", "wo"},
                      KillCase{"line_end_alone", 2, 3, "^K", "one\ntwothree\nfour", "\r"},
                      KillCase{"twice_joins_one_kill", 2, 1, "^K ^K", "one\ntthree\nfour", "wo\r"},
                      KillCase{"arg_1", 2, 1, "ESC 1 ^K", "one\ntthree\nfour", "wo\r"},
                      KillCase{"arg_2", 1, 0, "ESC 2 ^K", "three\nfour", "one\rtwo\r"},
                      KillCase{"arg_3_past_the_end", 3, 0, "ESC 3 ^K", "one\ntwo\nthree\nfour", ""},
                      KillCase{"arg_0_backward", 2, 2, "ESC 0 ^K", "one\no\nthree\nfour", "tw"},
                      KillCase{"arg_minus_1", 3, 1, "ESC - 1 ^K", "one\nhree\nfour", "two\rt"},
                      KillCase{"arg_minus_past_start", 2, 1, "ESC - 2 ^K", "one\ntwo\nthree\nfour",
                               ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct BlankCase {
    const char* name;
    const char* text;
    int line;
    const char* after;
};

class DeleteBlankLines : public ::testing::TestWithParam<BlankCase> {};

TEST_P(DeleteBlankLines, AroundThePoint) {
    Editor e;
    fill(GetParam().text, GetParam().line, 0);
    EXPECT_EQ(delete_blank_lines(FALSE, 1), TRUE);
    EXPECT_EQ(e.text(), GetParam().after);
}

// Blank lines below or around the point all go when text stands above them. A block at the top of
// the buffer keeps one line, so "\n\n\nb" becomes "\nb". Finding no blank lines still counts as
// success.
INSTANTIATE_TEST_SUITE_P(LineCommands, DeleteBlankLines,
                         ::testing::Values(BlankCase{"after_text", "a\n\n\n\nb", 1, "a\nb"},
                                           BlankCase{"inside_block", "a\n\n\n\nb", 3, "a\nb"},
                                           BlankCase{"top_block_keeps_one", "\n\n\nb", 2, "\nb"},
                                           BlankCase{"to_the_end", "a\n\n\n", 2, "a"},
                                           BlankCase{"none", "a\nb", 1, "a\nb"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenLine, BreaksAfterThePoint) {
    Editor e;
    fill("abcd", 1, 2);
    // Two breaks are inserted but the point stays in front of them, at the end of "ab".
    e.keys("ESC 2 ^O");
    EXPECT_EQ(e.text(), "ab\n\ncd");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 2);
    EXPECT_EQ(open_line(TRUE, -1), FALSE);
    EXPECT_EQ(open_line(TRUE, 0), TRUE);
}

// The hook is a plain function pointer and cannot carry state, so the count lives in a global that
// the test resets before use.
int wrap_calls = 0;
int count_wrap(int, int) {
    ++wrap_calls;
    return TRUE;
}

TEST(Newline, RunsTheWrapHookPastTheFillColumn) {
    Editor e;
    hooks.wraphook = KeyBinding{0, KB_COMMAND, count_wrap, nullptr};
    wrap_calls = 0;
    ed.current_buffer->modes |= MD_WRAP;
    settings.fillcol = 5;
    fill("abcde", 1, 5);
    // Offset 5 with a fill column of 5 is not yet past it, so the hook must stay quiet.
    e.keys("RET");
    EXPECT_EQ(wrap_calls, 0);
    fill("abcdef", 3, 6);
    // The hook runs once for the command, not once for each of the two line breaks.
    e.keys("ESC 2 RET");
    EXPECT_EQ(wrap_calls, 1);
    EXPECT_EQ(e.text(), "abcde\n\nabcdef\n\n");
    EXPECT_EQ(newline(TRUE, -1), FALSE);
}

class CMode : public ::testing::Test {
  protected:
    // The Editor member is constructed before SetUp runs, so the current buffer already exists
    // here.
    void SetUp() override { ed.current_buffer->modes |= MD_CMODE; }
    Editor e;
};

struct BraceCase {
    const char* name;
    const char* text;
    int line, offset;
    const char* after;
};

class CloseBrace : public ::testing::TestWithParam<BraceCase> {
  protected:
    void SetUp() override { ed.current_buffer->modes |= MD_CMODE; }
    Editor e;
};

TEST_P(CloseBrace, LinesUpWithItsOpener) {
    fill(GetParam().text, GetParam().line, GetParam().offset);
    e.type("}");
    EXPECT_EQ(e.text(), GetParam().after);
}

// On a line holding only blanks, the brace takes the indentation of its opener's line: two tabs
// become four blanks below "    if (a) {". Column 10 is written as one tab and two blanks. In the
// nested row the inner pair is skipped and the outer brace gives column 0. With text before it, or
// with no opener, the brace is simply inserted.
INSTANTIATE_TEST_SUITE_P(
    LineCommands, CloseBrace,
    ::testing::Values(BraceCase{"to_column_0", "{\n\tx;\n\t", 3, 1, "{\n\tx;\n}"},
                      BraceCase{"to_the_opener_indent", "    if (a) {\n\t\tx;\n\t\t", 3, 2,
                                "    if (a) {\n\t\tx;\n    }"},
                      BraceCase{"tabs_for_whole_stops", "\t  {\n", 2, 0, "\t  {\n\t  }"},
                      BraceCase{"nested", "{\n  {\n  }\n  ", 4, 2, "{\n  {\n  }\n}"},
                      BraceCase{"after_text_plain", "{\n  x", 2, 3, "{\n  x}"},
                      BraceCase{"no_opener", "  ", 1, 2, "  }"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMode, PoundGoesToColumnZeroOnABlankLine) {
    // The point is behind two blanks and a tab; all three are removed so that the # stands first
    // on its line.
    fill("  \t\nx = ", 1, 3);
    e.type("#");
    EXPECT_EQ(e.text(), "#\nx = ");
    point_at(2, 4);
    e.type("#");
    EXPECT_EQ(e.text(), "#\nx = #");
}

TEST_F(CMode, FenceFlashLeavesThePointAfterTheTypedFence) {
    fill("(a[b", 1, 4);
    term->pause = 3;
    // The ] pairs with the [ at offset 2 and the ) with the ( at 0. Wherever the point goes to
    // show them, it must be back at offset 6 afterwards.
    e.type("])");
    EXPECT_EQ(e.text(), "(a[b])");
    EXPECT_EQ(e.offset(), 6);
    EXPECT_EQ(fence_flash(')'), TRUE);
    EXPECT_EQ(e.offset(), 6);
}

} // namespace
