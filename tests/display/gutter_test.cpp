// Line numbers ($linenums): the gutter's width and numbers, and that
// sideways scrolling, the region highlight, the cursor and the mouse all
// count the text's columns from after it.
#include <gtest/gtest.h>

#include "core/invariants.hpp"
#include "display/terminal.hpp"
#include "support/display_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

void number_lines(Editor& e) {
    e.keys("M-X set RET $linenums RET TRUE RET");
}

TEST(LineNumbers, RightAlignedAsWideAsTheLargestShownNumber) {
    Editor e;
    fill_numbered(12);
    number_lines(e);
    EXPECT_EQ(e.row(0), " 1 line 1");
    EXPECT_EQ(e.row(9), "10 line 10");
    EXPECT_EQ(e.row(11), "12 line 12");
    EXPECT_EQ(e.row(12), ""); // past the end: no number
    EXPECT_EQ(e.terminal().cursor_col(), 3);
    EXPECT_EQ(e.terminal().cursor_row(), 0);
    // The point's column is still the text's.
    e.keys("^E");
    EXPECT_EQ(e.terminal().cursor_col(), 9);
    // A new line renumbers the rows below it.
    e.keys("RET");
    EXPECT_EQ(e.row(1), " 2");
    EXPECT_EQ(e.row(12), "13 line 12");
}

TEST(LineNumbers, WidthFollowsTheWindowsLinesAndOffRestoresTheScreen) {
    Editor e;
    fill_numbered(150);
    e.keys("");
    const std::string plain = e.row(0);
    number_lines(e);
    EXPECT_EQ(e.row(0), " 1 line 1");
    e.keys("ESC 1 2 0 M-G");
    EXPECT_EQ(e.row(e.terminal().cursor_row()), "120 line 120");
    EXPECT_EQ(e.terminal().cursor_col(), 4);
    e.keys("M-<");
    EXPECT_EQ(e.row(0), " 1 line 1");
    e.keys("M-X set RET $linenums RET FALSE RET");
    EXPECT_EQ(e.row(0), plain);
    EXPECT_EQ(e.terminal().cursor_col(), 0);
}

TEST(LineNumbers, SidewaysScrollingCountsTheTextColumns) {
    Editor e;
    fill_lines(2, [](int) { return std::string(100, 'x'); });
    number_lines(e);
    // "1 " takes two columns: 78 are left, the point may go to 76.
    e.keys("ESC 7 6 ^F");
    EXPECT_EQ(ed.current_window->first_col, 0);
    EXPECT_EQ(e.terminal().cursor_col(), 78);
    e.keys("^F");
    EXPECT_EQ(ed.current_window->first_col, 1);
    EXPECT_EQ(e.row(0).substr(0, 3), "1 x");
    EXPECT_EQ(e.row(0), "1 " + std::string(77, 'x') + "$");
    // Only the point's line scrolls: it shows "$" right after the numbers.
    e.keys("M-X set RET $hscroll RET FALSE RET ^A ESC 7 7 ^F");
    EXPECT_EQ(e.row(0).substr(0, 3), "1 $");
    EXPECT_EQ(e.row(1).substr(0, 3), "2 x");
    EXPECT_EQ(e.row(1).back(), '$');
    EXPECT_EQ(e.row(1).size(), 80u);
    EXPECT_EQ(check_invariants(), "");
}

TEST(LineNumbers, RegionHighlightAndMouseSkipTheGutter) {
    Editor e;
    fill_numbered(3);
    number_lines(e);
    Window* wp = ed.current_window;
    wp->marks[10].line = wp->marks[11].line = nth_line(wp->buffer, 2);
    wp->marks[10].offset = 1;
    wp->marks[11].offset = 4;
    e.keys("");
    for (int c = 0; c < 8; ++c) EXPECT_EQ(e.terminal().cell(1, c).reverse, c >= 3 && c < 6) << c;
    struct {
        int col;
        int offset;
    } clicks[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {7, 5}, {40, 6}};
    for (auto& c : clicks) {
        e.mouse('a', c.col, 2);
        e.mouse('b', c.col, 2);
        EXPECT_EQ(e.line(), 3) << c.col;
        EXPECT_EQ(e.offset(), c.offset) << c.col;
    }
}

} // namespace
