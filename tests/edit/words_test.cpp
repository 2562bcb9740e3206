// Word motion, case changes, word deletion, word wrap and count-words.
#include <gtest/gtest.h>

#include "core/chars.hpp"
#include "core/invariants.hpp"
#include "core/kill_ring.hpp"
#include "edit/motion.hpp"
#include "edit/words.hpp"
#include "support/buffer_setup.hpp"

namespace {

// Checks the word commands by calling them through function pointers or by name, mostly from
// tables. Each table has a case struct, a PrintTo that describes a failing row, an empty fixture
// and one test body run for every row. A body builds an Editor first, loads the text with
// type_text, which also places the point, then checks the returned status and the text or point
// left behind. Commands and checks meet in global state: ed for the buffer and window, settings
// for the fill column.
struct MotionCase {
    const char* text;
    int offset; // the point starts on line 1
    CommandFn command;
    int n;
    int status, line, end_offset;
};
// GoogleTest finds this by argument lookup; without it a failing row shows as raw bytes. As a
// std::string the text is printed quoted and escaped, so a newline stays visible.
void PrintTo(const MotionCase& c, std::ostream* os) {
    *os << "text " << ::testing::PrintToString(std::string(c.text)) << " offset " << c.offset
        << " n " << c.n;
}

class WordMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(WordMotion, LandsOnTheRightCharacter) {
    Editor e;
    const MotionCase& c = GetParam();
    type_text(c.text, 1, c.offset);
    EXPECT_EQ(c.command(TRUE, c.n), c.status);
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.offset(), c.end_offset);
}

// A negative count turns the motion round: next_word by -1 from offset 8 lands on 6, as
// previous_word by 1 does, and previous_word by -2 from 2 lands on 12. Going back to the buffer's
// first word gives FALSE though the point does reach offset 0.
INSTANTIATE_TEST_SUITE_P(Words, WordMotion,
                         ::testing::Values(
                             // From inside a word: next-word goes to the next word's start,
                             // end-of-word just past the current word.
                             MotionCase{"hello world foo", 2, next_word, 1, TRUE, 1, 6},
                             MotionCase{"hello world foo", 2, end_of_word, 1, TRUE, 1, 5},
                             MotionCase{"hello world foo", 2, next_word, 2, TRUE, 1, 12},
                             MotionCase{"hello world foo", 5, end_of_word, 2, TRUE, 1, 15},
                             MotionCase{"hello, world", 0, next_word, 1, TRUE, 1, 7},
                             MotionCase{"foo\n  bar", 1, next_word, 1, TRUE, 2, 2},
                             MotionCase{"foo\nbar", 1, end_of_word, 2, TRUE, 2, 3},
                             // No next word: the motion fails at the end of the buffer.
                             MotionCase{"hello world", 7, next_word, 1, FALSE, 2, 0},
                             MotionCase{"hello world foo", 8, previous_word, 1, TRUE, 1, 6},
                             MotionCase{"hello world foo", 14, previous_word, 2, TRUE, 1, 6},
                             MotionCase{"foo\n  bar", 3, previous_word, 1, FALSE, 1,
                                        0}, // word at the buffer's start
                             MotionCase{"x foo\nbar", 1, previous_word, 1, FALSE, 1, 0},
                             MotionCase{"x foo bar", 6, previous_word, 1, TRUE, 1, 2},
                             MotionCase{"hello world foo", 8, next_word, -1, TRUE, 1, 6},
                             MotionCase{"hello world foo", 2, previous_word, -2, TRUE, 1, 12},
                             MotionCase{"hello world foo", 2, end_of_word, -1, FALSE, 1, 0}));

TEST(Words, WordCharsChangeMotionButNotCountWords) {
    Editor e;
    type_text("abc_def1 ghi 7 8", 1, 0);
    next_word(FALSE, 1);
    EXPECT_EQ(e.offset(), 9); // '_' and digits are word characters by default
    set_word_chars("abcdefghijklmnopqrstuvwxyz");
    // Back to the start, since the first motion left the point on the g of ghi. Now '_' at 3 ends
    // abc, and the next word starts at 4.
    point_at(1, 0);
    next_word(FALSE, 1);
    EXPECT_EQ(e.offset(), 4); // now '_' separates
    end_of_word(FALSE, 1);
    EXPECT_EQ(e.offset(), 7); // and so does the digit
    // count-words counts letters and digits whatever $wchars says.
    ed.current_window->marks[0] = {ed.current_buffer->first_line(), 0};
    // The region runs from mark 0 to the point, so the point goes to the end to take in all 16
    // characters. The words are abc, def1, ghi, 7 and 8, and 16 / 5 gives 3.20.
    end_of_line(FALSE, 1);
    EXPECT_EQ(count_words(FALSE, 1), TRUE);
    EXPECT_EQ(e.message(), "Words 5 Chars 16 Lines 1 Avg chars/word 3.20");
}

struct CaseChange {
    const char* text;
    int offset;
    CommandFn command;
    int n;
    const char* result;
    int status, end_offset;
};
void PrintTo(const CaseChange& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text)) << " n " << c.n;
}

class WordCase : public ::testing::TestWithParam<CaseChange> {};

TEST_P(WordCase, ChangesTheWordsAfterThePoint) {
    Editor e;
    const CaseChange& c = GetParam();
    type_text(c.text, 1, c.offset);
    EXPECT_EQ(c.command(TRUE, c.n), c.status);
    EXPECT_EQ(e.text(), c.result);
    EXPECT_EQ(e.offset(), c.end_offset);
}

// The change starts at the point, not at the word's first letter: capitalizing "mid" from offset 1
// gives "mId". In "  abc-Def x" the hyphen parts two words, and 2 + 3 + 1 + 3 puts the point at 9.
// Running out of words gives FALSE but keeps the change already made, as "ONE" shows.
INSTANTIATE_TEST_SUITE_P(
    Words, WordCase,
    ::testing::Values(CaseChange{"hELLO wORLD", 0, case_word_capitalize, 2, "Hello World", TRUE,
                                 11},
                      CaseChange{"hELLO wORLD", 0, case_word_capitalize, 1, "Hello wORLD", TRUE, 5},
                      CaseChange{"  abc-Def x", 0, case_word_upper, 2, "  ABC-DEF x", TRUE, 9},
                      CaseChange{"ab CD_9e", 3, case_word_lower, 1, "ab cd_9e", TRUE, 8},
                      CaseChange{"mid wORd", 1, case_word_capitalize, 1, "mId wORd", TRUE, 3},
                      CaseChange{"one", 0, case_word_upper, 2, "ONE", FALSE, 0},
                      CaseChange{"one", 0, case_word_upper, -1, "one", FALSE, 0}));

struct DeleteCase {
    const char* text;
    int line, offset;
    CommandFn command;
    int n;
    const char* result;
    // Line breaks stand as \r here, where result has \n.
    const char* killed;
    int status;
};
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text)) << " at " << c.line << ":" << c.offset
        << " n " << c.n;
}

class WordDelete : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(WordDelete, KillsTheWordsAndTheGapAfterThem) {
    Editor e;
    const DeleteCase& c = GetParam();
    type_text(c.text, c.line, c.offset);
    // Moves on to a new kill slot, so that kill_text() below gives what this one command killed.
    kill_next_slot();
    EXPECT_EQ(c.command(TRUE, c.n), c.status);
    EXPECT_EQ(e.text(), c.result);
    EXPECT_EQ(kill_text(), c.killed);
    EXPECT_EQ(check_invariants(), "");
}

// delete_next_word with 0 takes the word and leaves the gap, while 1 takes both: "foo   bar"
// becomes "   bar" or "bar". What lies between the point and the first word goes too, as in ", foo
// bar ". delete_previous_word may start inside a word: at 2:2 in "ab\n cd" a count of 2 kills c,
// the gap and ab, leaving "d".
INSTANTIATE_TEST_SUITE_P(
    Words, WordDelete,
    ::testing::Values(
        DeleteCase{"foo   bar", 1, 0, delete_next_word, 1, "bar", "foo   ", TRUE},
        DeleteCase{"foo   bar", 1, 0, delete_next_word, 0, "   bar", "foo", TRUE},
        DeleteCase{"a, foo bar baz", 1, 1, delete_next_word, 2, "abaz", ", foo bar ", TRUE},
        DeleteCase{"foo\n\n  bar", 1, 0, delete_next_word, 1, "bar", "foo\r\r  ", TRUE},
        DeleteCase{"foo \nbar", 1, 0, delete_next_word, 2, "", "foo \rbar\r", TRUE},
        DeleteCase{"foo.  ", 1, 3, delete_next_word, 1, "foo.  ", "", FALSE},
        DeleteCase{"foo bar", 1, 0, delete_next_word, -1, "foo bar", "", FALSE},
        DeleteCase{"foo   ", 1, 6, delete_previous_word, 1, "", "foo   ", TRUE},
        DeleteCase{"x foo   ", 1, 8, delete_previous_word, 1, "x ", "foo   ", TRUE},
        DeleteCase{"one two three", 1, 13, delete_previous_word, 2, "one ", "two three", TRUE},
        DeleteCase{"ab\n cd", 2, 2, delete_previous_word, 2, "d", "ab\r c", TRUE},
        DeleteCase{"  ...", 1, 5, delete_previous_word, 1, "  ...", "", FALSE},
        DeleteCase{"foo", 1, 3, delete_previous_word, 0, "foo", "", FALSE}));

// The only word lies before the point, so the search for another has the rest of the buffer to
// cross, line break included. The point must still end up at offset 3.
TEST(Words, FailedDeleteLeavesThePoint) {
    Editor e;
    type_text("foo.  \n  ", 1, 3);
    EXPECT_EQ(delete_next_word(FALSE, 1), FALSE);
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 3);
}

TEST(Words, ChangingCommandsRefuseInView) {
    for (CommandFn fn : {case_word_upper, case_word_lower, case_word_capitalize, delete_next_word,
                         delete_previous_word, fill_paragraph, kill_paragraph}) {
        Editor e;
        type_text("abc def", 1, 4);
        // Set after type_text, so that the text is in before the mode starts to refuse changes.
        ed.current_buffer->modes |= MD_VIEW;
        EXPECT_EQ(fn(FALSE, 1), FALSE);
        EXPECT_EQ(e.message(), "[Key illegal in VIEW mode]");
        EXPECT_EQ(e.text(), "abc def");
    }
}

struct WrapCase {
    const char* text;
    int offset;
    const char* result;
    int line, end_offset;
};
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text)) << " at " << c.offset;
}

class WrapWord : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapWord, MovesTheWordBeforeThePointToANewLine) {
    Editor e;
    const WrapCase& c = GetParam();
    type_text(c.text, 1, c.offset);
    EXPECT_EQ(wrap_word(FALSE, 1), TRUE);
    EXPECT_EQ(e.text(), c.result);
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.offset(), c.end_offset);
}

// The blank before the word, space or tab, gives way to the line break, and the rest of the line
// goes down with the word. With no blank to break at, the break goes in at the point and the
// second line is empty.
INSTANTIATE_TEST_SUITE_P(Words, WrapWord,
                         ::testing::Values(WrapCase{"hello world", 11, "hello\nworld", 2, 5},
                                           WrapCase{"hello world", 9, "hello\nworld", 2, 3},
                                           WrapCase{"a\tbc de", 4, "a\nbc de", 2, 2},
                                           WrapCase{"helloworld", 10, "helloworld\n", 2, 0}));

TEST(Words, WrapWordFailsAtTheStartOfTheBuffer) {
    Editor e;
    type_text("abc", 1, 0);
    EXPECT_EQ(wrap_word(FALSE, 1), FALSE);
    EXPECT_EQ(e.text(), "abc");
}

TEST(Words, TypingInWrapModeBreaksAtTheFillColumn) {
    Editor e;
    settings.fillcol = 10;
    ed.current_buffer->modes |= MD_WRAP;
    // "aaaa bbbb" takes 9 columns and fits, while cccc would end in column 14 and goes down. The
    // 12 e's pass the fill column too, but without a blank among them they stay whole.
    e.type("aaaa bbbb cccc dddd eeeeeeeeeeee f");
    EXPECT_EQ(e.text(), "aaaa bbbb\ncccc dddd\neeeeeeeeeeee f");
    // Pretends that the window is scrolled sideways by 3. The line is already past column 10, so
    // typing on wraps and must bring the window back to column 0.
    ed.current_window->first_col = 3;
    e.type(" g");
    EXPECT_EQ(ed.current_window->first_col, 0);
}

// What the user sees: a paragraph typed past column 72 wraps on screen.
TEST(Words, TypedParagraphWrapsOnScreen) {
    Editor e;
    ed.current_buffer->modes |= MD_WRAP;
    std::string text =
        "Typing a long paragraph in wrap mode moves each word that passes the fill column "
        "down to a line of its own, so that no line of the paragraph ends up longer than "
        "seventy-two columns.";
    e.type(text);
    e.keys("^F"); // one more pass of the loop draws the screen
    std::vector<std::string> rows{e.row(0), e.row(1), e.row(2)};
    // " fill" would end in column 73, " ends" in 76.
    EXPECT_EQ(rows[0], "Typing a long paragraph in wrap mode moves each word that passes the");
    EXPECT_EQ(rows[1], "fill column down to a line of its own, so that no line of the paragraph");
    EXPECT_EQ(rows[2], "ends up longer than seventy-two columns.");
}

TEST(Words, CountWordsOverTheRegion) {
    Editor e;
    // The line break counts as a character: 7 + 1 + 5 = 13, and 13 / 3 words gives 4.33.
    type_text("one two\nthree", 1, 0);
    ed.current_window->marks[0] = {ed.current_buffer->first_line(), 0};
    point_at(2, 5);
    EXPECT_EQ(count_words(FALSE, 1), TRUE);
    EXPECT_EQ(e.message(), "Words 3 Chars 13 Lines 2 Avg chars/word 4.33");
    // With the point on the mark the region is empty, and the average must be 0.00 although there
    // are no words to divide by.
    point_at(1, 0);
    EXPECT_EQ(count_words(FALSE, 1), TRUE);
    EXPECT_EQ(e.message(), "Words 0 Chars 0 Lines 1 Avg chars/word 0.00");
    ed.current_window->marks[0].line = nullptr;
    EXPECT_EQ(count_words(FALSE, 1), FALSE);
    EXPECT_EQ(e.message(), "No mark set in this window");
}

} // namespace
