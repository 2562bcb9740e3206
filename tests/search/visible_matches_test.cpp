// Visible matches ($hlsearch): every match on the shown rows in reverse
// after a search, during query-replace and incremental search, until the
// next command that is not a search.
#include <gtest/gtest.h>

#include "display/terminal.hpp"
#include "support/display_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

// "#" for a reversed cell, "." for another, over the first `width` cells.
std::string reversed(Editor& e, int row, int width = 16) {
    std::string s;
    for (int c = 0; c < width; ++c) s += e.terminal().cell(row, c).reverse ? '#' : '.';
    return s;
}

void setup(Editor& e, const char* extra = "") {
    fill_lines(3, [](int i) {
        return std::string(i == 1 ? "ab xab AB ab" : i == 2 ? "no match" : "cab");
    });
    e.keys(std::string("M-X set RET $hlsearch RET TRUE RET ") + extra);
}

TEST(VisibleMatches, ShownAfterASearchUntilAnotherCommand) {
    Editor e;
    setup(e);
    e.keys("^S ab ESC");
    // The first match is also the highlighted region (marks 10 and 11).
    EXPECT_EQ(reversed(e, 0), "##..##.##.##....");
    EXPECT_EQ(reversed(e, 1), "................");
    EXPECT_EQ(reversed(e, 2), ".##.............");
    e.keys("A-S"); // hunt-forward is a search too
    EXPECT_EQ(reversed(e, 0), "##..##.##.##....");
    e.keys("^F");
    EXPECT_EQ(reversed(e, 0), "....##..........") << "only the region of the last match";
    EXPECT_EQ(reversed(e, 2), "................");
}

TEST(VisibleMatches, OffByDefaultAndFollowExactMode) {
    Editor e;
    fill_lines(1, [](int) { return std::string("ab xab AB ab"); });
    e.keys("^S ab ESC");
    EXPECT_EQ(reversed(e, 0), "##..............");
    setup(e, "M-X add-mode RET EXACT RET");
    e.keys("M-< ^S ab ESC");
    EXPECT_EQ(reversed(e, 0), "##..##....##....");
}

TEST(VisibleMatches, MagicPatternsLineEndsAndLineNumbers) {
    Editor e;
    setup(e, "M-X add-mode RET MAGIC RET");
    e.keys("^S a[bB] ESC");
    EXPECT_EQ(reversed(e, 0), "##..##.##.##....");
    // A match over a line end carries onto the next row.
    e.keys("M-< ^S match ^M c ESC");
    EXPECT_EQ(reversed(e, 1), "...######.......");
    EXPECT_EQ(reversed(e, 2), "#...............");
    e.keys("M-X set RET $linenums RET TRUE RET M-< ^S ab ESC");
    EXPECT_EQ(reversed(e, 0), "..##..##.##.##..");
}

TEST(VisibleMatches, ShownDuringQueryReplaceAndAfterIncrementalSearch) {
    Editor e;
    setup(e);
    // The input ends at the second question, which then aborts.
    e.keys("M-^R ab ESC xy ESC y");
    EXPECT_EQ(e.row(0), "xy xab AB ab");
    EXPECT_EQ(reversed(e, 0), "....##.##.##....");
    e.keys("^F M-< ^XS ca");
    EXPECT_EQ(reversed(e, 2), "##..............");
    EXPECT_EQ(reversed(e, 0), "................");
}

} // namespace
