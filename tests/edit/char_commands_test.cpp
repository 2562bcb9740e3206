// Character commands: buffer-position, transposing, quoting, tabs and the
// tab conversions, fences, prompted strings, region kill and copy, and the
// message commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "command/command_decls.hpp"
#include "core/kill_ring.hpp"
#include "display/message.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Runs the character commands on small buffers and compares text, point, status, messages and kill
// text. Most tests prepare the buffer with fill, then either call the command directly with an
// argument flag and count or send a key script in which ESC introduces the count. The tables hold
// one starting state and its expected outcome per row. Several tests go on from the state an
// earlier step left, so their steps cannot be reordered.
struct TransposeCase {
    const char* text;
    int offset;
    int status;
    const char* after;
};

class Transpose : public ::testing::TestWithParam<TransposeCase> {};

TEST_P(Transpose, SwapsAroundThePointWithoutMovingIt) {
    const TransposeCase& c = GetParam();
    Editor e;
    fill(c.text, 1, c.offset);
    EXPECT_EQ(transpose_characters(FALSE, 1), c.status);
    EXPECT_EQ(e.text(), c.after);
    EXPECT_EQ(e.offset(), c.offset);
}

// At the end of "abc" the two characters before the point are swapped. Inside "abcd", at offset 2,
// it is the one before and the one after, b and c. With fewer than two characters to work on, or
// at offset 0, the command fails and the text stays.
INSTANTIATE_TEST_SUITE_P(CharCommands, Transpose,
                         ::testing::Values(TransposeCase{"abc", 3, TRUE, "acb"},
                                           TransposeCase{"abcd", 2, TRUE, "acbd"},
                                           TransposeCase{"a", 1, FALSE, "a"},
                                           TransposeCase{"ab", 0, FALSE, "ab"},
                                           TransposeCase{"", 0, FALSE, ""}));

TEST(HandleTab, SoftTabsAndRealTabs) {
    Editor e;
    e.keys("TAB");
    EXPECT_EQ(e.text(), "\t");
    // A count on TAB sets the soft tab width and inserts nothing, as the text checked further down
    // shows.
    e.keys("ESC 4 TAB");
    EXPECT_EQ(settings.softtab, 4);
    fill("abcdef", 2, 6);
    // From column 6 two blanks reach column 8, the next multiple of 4.
    e.keys("TAB");
    EXPECT_EQ(e.text(), "\t\nabcdef  ");
    // A count of 0 switches back to real tabs, and the second TAB then inserts one.
    e.keys("ESC 0 TAB TAB");
    EXPECT_EQ(settings.softtab, 0);
    EXPECT_EQ(e.text(), "\t\nabcdef  \t");
    EXPECT_EQ(handle_tab(TRUE, -1), FALSE);
}

struct TabCase {
    const char* name;
    const char* keys;
    const char* text;
    const char* after;
};

class TabConversion : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabConversion, OnTheLine) {
    Editor e;
    fill(GetParam().text);
    e.keys(GetParam().keys);
    EXPECT_EQ(e.text(), GetParam().after);
    EXPECT_EQ(e.offset(), 0);
}

// Of ten blanks, eight become a tab and two remain. A single blank is kept even where it ends at a
// tab stop, as in "abcdefg x". When detabbing, x stands in column 8, so the tab after it fills
// columns 9 to 15 with seven blanks. The lambda uses the row's name as the test name, so names
// must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    CharCommands, TabConversion,
    ::testing::Values(
        TabCase{"entab_ten_spaces", "ESC 1 ^X^E", "          x", "\t  x"},
        TabCase{"entab_single_space_stays", "ESC 1 ^X^E", "abcdefg x", "abcdefg x"},
        TabCase{"entab_tab_in_run", "ESC 1 ^X^E", "ab \t   c", "ab\t   c"},
        TabCase{"entab_trailing_run_stays", "ESC 1 ^X^E", "a   ", "a   "},
        TabCase{"detab", "ESC 1 ^X^D", "\tx\tab\t\tc", "        x       ab              c"},
        TabCase{"detab_two_lines", "ESC 2 ^X^D", "a\tb\n\tc\n\td", "a       b\n        c\n\td"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TabConversion, RegionLinesAndNoTabStops) {
    Editor e;
    fill("\ta\n\tb\n\tc", 1, 0);
    set_mark_at(3, 0); // a region ending at the start of a line leaves it out
    e.keys("^X^D");
    EXPECT_EQ(e.text(), "        a\n        b\n\tc");
    // With a tab width of 0 there are no stops to convert to, so both commands refuse.
    settings.hardtab = 0;
    EXPECT_EQ(detab_region(TRUE, 1), FALSE);
    EXPECT_EQ(entab_region(TRUE, 1), FALSE);
}

TEST(TrimRegion, RemovesTrailingBlanksAndPullsPositionsIn) {
    Editor e;
    fill("ab  \t\ncd \nef", 1, 0);
    // The mark stands at the old end of the first line. Trimming shortens that line from 5
    // characters to 2, and a mark left at 5 would point past its end.
    set_mark_at(1, 5);
    e.keys("ESC 2 ^X^T");
    EXPECT_EQ(e.text(), "ab\ncd\nef");
    EXPECT_EQ(cw()->marks[0].offset, 2);
}

struct FenceCase {
    const char* text;
    int line, offset;
    int status;
    int to_line, to_offset;
};

class MatchingFence : public ::testing::TestWithParam<FenceCase> {};

TEST_P(MatchingFence, JumpsOrBeeps) {
    const FenceCase& c = GetParam();
    Editor e;
    fill(c.text, c.line, c.offset);
    // Beeps are counted as a difference: a failed search must add exactly one, a successful one
    // none.
    int beeps = e.terminal().beeps();
    EXPECT_EQ(goto_matching_fence(FALSE, 1), c.status);
    EXPECT_EQ(e.line(), c.to_line);
    EXPECT_EQ(e.offset(), c.to_offset);
    EXPECT_EQ(e.terminal().beeps() - beeps, c.status == TRUE ? 0 : 1);
}

// In "f(a(b)c)" the outer pair is at offsets 1 and 7; the pair at 3 and 5 has to be counted as
// nested, or the search would stop at 5. In the failing rows the target equals the start, because
// the point must not move.
INSTANTIATE_TEST_SUITE_P(CharCommands, MatchingFence,
                         ::testing::Values(FenceCase{"f(a(b)c)", 1, 1, TRUE, 1, 7},
                                           FenceCase{"f(a(b)c)", 1, 7, TRUE, 1, 1},
                                           FenceCase{"{\n  [x]\n}", 3, 0, TRUE, 1, 0},
                                           FenceCase{"{\n  [x]\n}", 2, 2, TRUE, 2, 4},
                                           FenceCase{"(ab", 1, 0, FALSE, 1, 0},
                                           FenceCase{"ab)", 1, 2, FALSE, 1, 2},
                                           FenceCase{"abc", 1, 1, FALSE, 1, 1}));

TEST(PromptedStrings, InsertStringTwiceWithANegativeCountAndLineBreaks) {
    Editor e;
    bind_key("^X9", insert_string);
    bind_key("^X8", overwrite_string);
    // The quoted ^M puts a line break into the string and ESC ends it. A count of -2 inserts
    // "ab\nc" twice, just as 2 would be expected to.
    e.keys("ESC - 2 ^X9 ab ^Q ^M c ESC");
    EXPECT_EQ(e.text(), "ab\ncab\nc");
    EXPECT_NE(std::find(e.messages().begin(), e.messages().end(), "String to insert: "),
              e.messages().end());
    // X and Y replace "ab"; Z meets the end of the line and is added there, so the lines are not
    // joined.
    e.keys("M-< ^X8 XYZ ESC");
    EXPECT_EQ(e.text(), "XYZ\ncab\nc");
    e.keys("ESC 0 ^X9 q ESC");
    EXPECT_EQ(e.text(), "XYZ\ncab\nc");
    e.keys("^X9 q ^G");
    EXPECT_EQ(e.text(), "XYZ\ncab\nc");
}

TEST(RegionKillAndCopy, WithoutAMarkAndInViewMode) {
    Editor e;
    fill("abc");
    EXPECT_EQ(kill_region(FALSE, 1), FALSE);
    EXPECT_EQ(copy_region(FALSE, 1), FALSE);
    EXPECT_EQ(e.message(), "No mark set in this window");
    set_mark_at(1, 2);
    ed.current_buffer->modes |= MD_VIEW;
    EXPECT_EQ(kill_region(FALSE, 1), FALSE);
    EXPECT_EQ(e.message(), "[Key illegal in VIEW mode]");
    // Copying leaves the text as it is, so VIEW mode allows it where killing is refused.
    EXPECT_EQ(copy_region(FALSE, 1), TRUE);
}

TEST(DeleteCharacters, PreviousAtTheStartFailsAfterStartingAKill) {
    Editor e;
    fill("ab\ncd", 1, 2);
    e.keys("ESC 1 ^K"); // kill the line end: the slot holds a CR
    ASSERT_EQ(kill_text(), "\r");
    point_at(1, 0);
    // Clearing the flags stops the next deletion from continuing the last kill. It therefore
    // starts a new, empty slot before it finds nothing to delete, which is why the kill text is
    // empty afterwards.
    ed.last_command_flags = 0;
    EXPECT_EQ(delete_previous_character(TRUE, 1), FALSE);
    EXPECT_EQ(kill_text(), "");
    EXPECT_EQ(e.text(), "abcd");
}

TEST(MessageCommands, PrintAndClear) {
    Editor e;
    bind_key("^X9", print);
    settings.discmd = false;
    // The %d has to come out unchanged: the reply is text to show, not a format to fill in.
    e.keys("^X9 hello SPC %d RET");
    EXPECT_EQ(e.message(), "hello %d");
    bind_key("^X7", clear_message_line);
    e.keys("^X7");
    EXPECT_EQ(e.message(), "");
}

} // namespace
