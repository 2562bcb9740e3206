// fill-paragraph and kill-paragraph.
#include <gtest/gtest.h>

#include "core/alloc.hpp"
#include "core/invariants.hpp"
#include "core/kill_ring.hpp"
#include "edit/words.hpp"
#include "support/buffer_setup.hpp"

namespace {

struct FillCase {
    int fillcol;
    const char* text;
    int line, offset; // the point before
    const char* result;
    int end_line, end_offset; // the point after: on the same character
};
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << "fillcol " << c.fillcol << " " << ::testing::PrintToString(std::string(c.text)) << " at "
        << c.line << ":" << c.offset;
}

class FillParagraph : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillParagraph, RefillsKeepsThePointOnItsCharacterAndUndoesAtOnce) {
    Editor e;
    const FillCase& c = GetParam();
    settings.fillcol = c.fillcol;
    type_text(c.text, c.line, c.offset);
    e.keys("M-Q");
    EXPECT_EQ(e.text(), c.result);
    EXPECT_EQ(e.line(), c.end_line);
    EXPECT_EQ(e.offset(), c.end_offset);
    EXPECT_EQ(check_invariants(), "");
    // One undo gives back the text exactly as it was before the fill.
    e.keys("^F ^_");
    EXPECT_EQ(e.text(), c.text);
    EXPECT_EQ(check_invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fill, FillParagraph,
    ::testing::Values(
        FillCase{10, "aaa bbb ccc ddd", 1, 8, "aaa bbb\nccc ddd", 2, 0},
        FillCase{10, "aaa bbbbbbbbbbbbbbb ccc", 1, 0, "aaa\nbbbbbbbbbbbbbbb\nccc", 1, 0},
        FillCase{10, "bbbbbbbbbbbbbbb ccc", 1, 3, "bbbbbbbbbbbbbbb\nccc", 1, 3},
        // Lines are joined, the following paragraph is left alone.
        FillCase{20, "aa bb\ncc dd ee\nff\n\nnext para\nhere", 2, 3,
                 "aa bb cc dd ee ff\n\nnext para\nhere", 1, 9},
        FillCase{8, "one two three four\n\nx", 1, 17, "one two\nthree\nfour\n\nx", 3, 3},
        // Runs of blanks stay; a tab counts to the next multiple of 8.
        FillCase{8, "ab   cd ef", 1, 9, "ab   cd\nef", 2, 1},
        FillCase{9, "a\tbc d", 1, 6, "a\nbc d", 2, 4},
        // An indented line starts a new paragraph ($paralead).
        FillCase{72, "first line\nsecond\n  indented para", 1, 0,
                 "first line second\n  indented para", 1, 0},
        // The point on the blank line before the paragraph stays there.
        FillCase{72, "top\n\nx y\nz", 2, 0, "top\n\nx y z", 2, 0},
        // The point after the last paragraph stays after it.
        FillCase{72, "x y\nz\n\n", 4, 0, "x y z\n\n", 3, 0}));

TEST(Fill, FormattingLinesAreNotPartOfAParagraph) {
    Editor e;
    settings.fmtlead = ".";
    type_text("aaa bbb\nccc\n.br\nddd", 1, 0);
    e.keys("M-Q");
    EXPECT_EQ(e.text(), "aaa bbb ccc\n.br\nddd");
}

TEST(Fill, WithoutFillColumnNothingChanges) {
    Editor e;
    settings.fillcol = 0;
    type_text("a b\nc", 1, 1);
    EXPECT_EQ(fill_paragraph(FALSE, 1), FALSE);
    EXPECT_EQ(e.message(), "No fill column set");
    EXPECT_EQ(e.text(), "a b\nc");
}

TEST(Fill, OutOfMemoryLeavesTheParagraph) {
    Editor e;
    settings.fillcol = 5;
    type_text("aaa bbb ccc\n\nz", 1, 2);
    settings.discmd = false; // the message is shown all the same
    fail_next_allocations(1000);
    int status = fill_paragraph(FALSE, 1);
    fail_next_allocations(0);
    EXPECT_EQ(status, FALSE);
    EXPECT_EQ(e.message(), "%Out of memory");
    EXPECT_EQ(e.text(), "aaa bbb ccc\n\nz");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 2);
}

TEST(Fill, ResetsSidewaysScroll) {
    Editor e;
    type_text("a b", 1, 0);
    ed.current_window->first_col = 4;
    EXPECT_EQ(fill_paragraph(FALSE, 1), TRUE);
    EXPECT_EQ(ed.current_window->first_col, 0);
}

struct KillCase {
    const char* text;
    int line, n;
    const char* result;
    const char* killed;
    int status;
};
void PrintTo(const KillCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text)) << " line " << c.line << " n " << c.n;
}

class KillParagraph : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillParagraph, KillsWholeParagraphs) {
    Editor e;
    const KillCase& c = GetParam();
    type_text(c.text, c.line, 0);
    kill_next_slot();
    EXPECT_EQ(kill_paragraph(TRUE, c.n), c.status);
    EXPECT_EQ(e.text(), c.result);
    EXPECT_EQ(kill_text(), c.killed);
    EXPECT_EQ(check_invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fill, KillParagraph,
    ::testing::Values(KillCase{"p1 a\np1 b\n\np2\n\np3", 1, 1, "p2\n\np3", "p1 a\rp1 b\r\r", TRUE},
                      KillCase{"p1 a\np1 b\n\np2\n\np3", 2, 1, "p2\n\np3", "p1 a\rp1 b\r\r", TRUE},
                      // Each paragraph of a count goes to a slot of its own.
                      KillCase{"p1\n\np2\n\np3", 1, 2, "p3", "p2\r\r", TRUE},
                      KillCase{"p1\n\np2", 1, 0, "p1\n\np2", "", TRUE},
                      KillCase{"p1\n\np2", 1, -1, "p1\n\np2", "", FALSE},
                      // A count past the last paragraph stops when the buffer is empty.
                      KillCase{"p1\n\np2", 1, 100000, "", "p2\r", TRUE}));

} // namespace
