// The undo log: what one undo takes back, the point it leaves, the listing
// layout, $undoflag, and exact replay across narrowing.
#include <gtest/gtest.h>

#include <string>

#include "command/command_decls.hpp"
#include "core/alloc.hpp"
#include "core/undo.hpp"
#include "display/message.hpp"
#include "edit/region.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Most tests fill a buffer, drive it with keys, undo with ^_ and compare the text, and often the
// point, with the start. Others look at the log itself through undo_list and undo_count, or call
// undo_step to replay one step without the key loop. A table of commands shares one test body, and
// the later tests stress large replaces, narrowing and redo with M-_. The order of keys matters,
// since a motion between typed letters decides where one undo ends.
TEST(Undo, TypedRunAfterAMotionIsOneEntry) {
    Editor e;
    fill("xy", 1, 1);
    // The motion ends any run before it, so the four letters form an entry of their own, and
    // undoing it returns the point to offset 2, where typing began.
    e.keys("^F");
    e.type("abcd");
    ASSERT_NE(ed.current_buffer->undo_list, nullptr);
    EXPECT_EQ(ed.current_buffer->undo_list->type, UNDO_INSC);
    EXPECT_EQ(ed.current_buffer->undo_list->count, 4);
    e.keys("^_");
    EXPECT_EQ(e.text(), "xy");
    EXPECT_EQ(e.offset(), 2);
}

TEST(Undo, CountsAndEmptyLog) {
    Editor e;
    EXPECT_EQ(undo(TRUE, 0), FALSE);
    EXPECT_EQ(undo(TRUE, -1), FALSE);
    // An empty log is not a failure, unlike a count of zero or less.
    EXPECT_EQ(undo(FALSE, 1), TRUE);
    e.type("a");
    // Without the motions the three letters would be one run, and a single undo would take them
    // all; with them a count of 2 takes back c and b.
    e.keys("^F");
    e.type("b");
    e.keys("^F");
    e.type("c");
    e.keys("ESC 2 ^_");
    EXPECT_EQ(e.text(), "a");
}

struct UndoCase {
    const char* name;
    const char* text;
    // Lines count from 1 and offsets from 0, so 1, 1 in "abc" is between a and b.
    int line, offset;
    const char* keys;
    const char* changed; // the text after the keys
    bool point_back;     // the command logs where the point was
};

class UndoGivesBackTheText : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoGivesBackTheText, AndThePoint) {
    const UndoCase& c = GetParam();
    Editor e;
    fill(c.text, c.line, c.offset);
    set_mark_at(1, 0);
    e.keys(c.keys);
    EXPECT_EQ(e.text(), c.changed);
    e.keys("^_");
    EXPECT_EQ(e.text(), c.text);
    if (!c.point_back) return;
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.offset(), c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Undo, UndoGivesBackTheText,
    ::testing::Values(UndoCase{"transpose", "abc", 1, 1, "^T", "bac", true},
                      UndoCase{"kill_to_end", "one two\nthree", 1, 4, "^K", "one \nthree", true},
                      UndoCase{"kill_lines", "one\ntwo\nthree", 1, 1, "ESC 2 ^K", "othree", true},
                      UndoCase{"kill_back", "one\ntwo", 2, 2, "ESC - 1 ^K", "o", true},
                      UndoCase{"delete_back", "ab\ncd", 2, 1, "ESC 3 ^H", "ad", true},
                      UndoCase{"kill_region", "ab\ncd\nef", 3, 1, "^W", "f", true},
                      UndoCase{"case_region", "Ab\ncD", 2, 2, "^X^U", "AB\nCD", false},
                      UndoCase{"trim", "a  \nb\t \nc", 3, 0, "^X^T", "a\nb\nc", false},
                      UndoCase{"entab", "          x", 1, 11, "ESC 1 ^X^E", "\t  x", false},
                      UndoCase{"detab", "\tx\n", 1, 0, "ESC 1 ^X^D", "        x\n", false},
                      UndoCase{"indent", "a\nb\nc", 3, 0, "M-)", "\ta\n\tb\nc", false},
                      UndoCase{"undent", "\ta\n\t\tb\nc", 3, 0, "ESC 2 M-(", "a\nb\nc", false},
                      UndoCase{"blank_lines", "a\n\n\n\nb", 1, 0, "^X^O", "a\nb", false},
                      UndoCase{"open_line", "ab", 1, 1, "ESC 2 ^O", "a\n\nb", true},
                      UndoCase{"newline_indent", "  ab", 1, 3, "^J", "  a\n  b", false},
                      UndoCase{"yank", "ab\ncd", 1, 0, "^K ^Y ^Y", "abab\ncd", false},
                      UndoCase{"join_at_end", "ab\ncd", 2, 2, "^D", "ab\ncd", true},
                      UndoCase{"delete_last_empty", "ab\n", 2, 0, "^D", "ab", false},
                      UndoCase{"insert_space", "ab", 1, 1, "ESC 3 ^C", "a   b", true},
                      UndoCase{"quote_cr", "ab", 1, 1, "^Q ^M", "a\rb", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Undo, UndoFlagChangeEmptiesEveryLog) {
    Editor e;
    e.type("abc");
    ASSERT_GT(ed.current_buffer->undo_count, 0);
    set_undo_flag(true); // no change of value
    EXPECT_GT(ed.current_buffer->undo_count, 0);
    set_undo_flag(false);
    EXPECT_EQ(ed.current_buffer->undo_count, 0);
    // While the flag is off, edits go through but are not logged, so there is nothing for
    // undo_step to replay.
    e.type("d");
    EXPECT_EQ(ed.current_buffer->undo_count, 0);
    EXPECT_EQ(undo_step(), FALSE);
    set_undo_flag(true);
    e.type("e");
    EXPECT_EQ(ed.current_buffer->undo_count, 1);
    // Turning the flag off drops the entry for good; turning it on again starts from an empty log.
    set_undo_flag(false);
    set_undo_flag(true);
    EXPECT_EQ(ed.current_buffer->undo_count, 0);
}

TEST(Undo, AReplayRefusedInViewModeIsStillRemoved) {
    Editor e;
    e.type("ab");
    ed.current_buffer->modes |= MD_VIEW;
    // The entry leaves the log before the result of its replay is known to be good, so a refused
    // undo cannot be tried again.
    EXPECT_EQ(undo_step(), FALSE);
    EXPECT_EQ(e.message(), "[Key illegal in VIEW mode]");
    EXPECT_EQ(ed.current_buffer->undo_list, nullptr);
    EXPECT_EQ(e.text(), "ab");
}

TEST(Undo, AKillThatRanOutOfMemoryLeavesNothingToPutBack) {
    Editor e;
    fill(std::string(250, 'k') + "\nxyz", 1, 0);
    e.keys("^K"); // fills one chunk: the next byte killed needs a new one
    point_at(2, 0);
    // The command is called directly, without the key loop, so the flag is set by hand to make
    // this kill continue the one before and append to its full chunk.
    ed.last_command_flags = CF_KILL;
    fail_next_allocations(1);
    EXPECT_EQ(kill_to_end_of_line(FALSE, 1), FALSE);
    EXPECT_EQ(e.message(), "%Out of memory");
    EXPECT_EQ(e.text(), "\nxyz");
    // The failed kill removed no text and must have left no entry that would insert some. This
    // undo therefore reaches the first kill and restores its 250 bytes.
    e.keys("^_");
    EXPECT_EQ(e.text(), std::string(250, 'k') + "\nxyz");
}

TEST(Undo, DeleteUndosEmptiesTheLog) {
    Editor e;
    e.type("abc");
    e.keys("M-^U");
    EXPECT_EQ(ed.current_buffer->undo_count, 0);
    e.keys("^_");
    EXPECT_EQ(e.text(), "abc");
}

TEST(ListUndos, Layout) {
    Editor e;
    fill("0123456789012345678901234\n012345678901234567", 2, 0);
    e.keys("^K ^P ^K");
    e.type("x");
    e.keys("^XU");
    std::string list = e.list_text("[Undos]");
    // The newest entry comes first and number 1 is the oldest. For a DSTR entry REP is the length
    // of the killed text: 18 bytes are shown whole, while 25 are cut after 19 with a plus sign.
    EXPECT_EQ(list, "           Line/Pos  REP   Type  Data\n"
                    "           --------  ---   ----  ----\n"
                    "      8       1/1      1   CMND  \n"
                    "      7       1/0      1   INSC  x\n"
                    "      6       1/0      25  DSTR  \"0123456789012345678+\"\n"
                    "      5       1/0      0   CPOS  \n"
                    "      4       2/0      1   CMND  \n"
                    "      3       2/0      18  DSTR  \"012345678901234567\"\n"
                    "      2       2/0      0   CPOS  \n"
                    "      1       2/0      1   CMND  ");
}

} // namespace

namespace {

// A replace of many matches that split and join lines, made while narrowed,
// is taken back by one undo after widening: each replay lands on the line
// its entry names although the lines move under it.
TEST(UndoNarrowing, ManyReplacementsThatMoveLinesComeBackExactly) {
    Editor e;
    std::string text = "top\nhidden";
    for (int i = 0; i < 300; ++i) text += "\nx" + std::to_string(i) + "a\nbx";
    text += "\nbottom";
    fill(text, 3, 0);
    set_mark_at(603, 0); // narrowed to the 600 lines between
    e.keys("^X<");
    // The pattern is an a, a line end and a b, replaced by a line end alone: "x0a" and "bx" become
    // "x0" and "x". That leaves two x in each pair, hence 600 matches for the next replace, which
    // splits a line at every one.
    e.keys("M-R a RET b ESC RET ESC");
    ASSERT_EQ(e.message(), "300 substitutions");
    e.keys("M-< M-R x ESC yy RET z ESC");
    ASSERT_EQ(e.message(), "600 substitutions");
    e.keys("^X> ^_");
    ASSERT_NE(e.text(), text);
    e.keys("^_");
    EXPECT_EQ(e.text(), text);
}

} // namespace

namespace {

TEST(Redo, ALargeReplaceAcrossLineEndsComesBackExactly) {
    Editor e;
    std::string text;
    for (int i = 0; i < 500; ++i) text += "x" + std::to_string(i) + "a\nbx\n";
    fill(text, 1, 0);
    e.keys("M-R a RET b ESC RET ESC");
    ASSERT_EQ(e.message(), "500 substitutions");
    const std::string replaced = e.text();
    e.keys("^_");
    ASSERT_EQ(e.text(), text);
    e.keys("M-_");
    EXPECT_EQ(e.text(), replaced);
    // A redo must itself be undoable, and the second undo has to give the same text as the first.
    e.keys("^_");
    EXPECT_EQ(e.text(), text);
}

TEST(Redo, ForgottenWithTheUndoHistoryAndReclaimedLikeIt) {
    Editor e;
    e.type("abc");
    // Deleting the undo history also drops what had already been undone.
    e.keys("^_ M-^U M-_");
    EXPECT_EQ(e.message(), "[Nothing to redo]");
    e.type("def");
    e.keys("^_");
    Buffer* bp = ed.current_buffer;
    ASSERT_TRUE(has_undo_history(bp));
    // The loop runs until nothing is left to drop, and the redo after it finds nothing, so undone
    // entries are given up along with the rest.
    while (drop_oldest_undo(bp)) {
    }
    EXPECT_FALSE(has_undo_history(bp));
    e.keys("M-_");
    EXPECT_EQ(e.message(), "[Nothing to redo]");
}

} // namespace
