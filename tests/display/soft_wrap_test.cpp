// Soft wrap ($softwrap): long lines on as many rows as they need, row
// motion keeping the column, the point's row and the mode line always
// shown, wide glyphs never cut, line numbers on a line's first row, and a
// screen that is the same as a full redraw after any run of edits.
#include <gtest/gtest.h>

#include <random>

#include "core/invariants.hpp"
#include "display/terminal.hpp"
#include "support/counting_terminal.hpp"
#include "support/display_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

const std::vector<std::string> WRAP_ON = {"-i$softwrap", "TRUE", "-i$utf8", "TRUE"};
const std::string WIDE = "\xe6\x97\xa5"; // two columns

std::string run_of(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

TEST(SoftWrap, ALongLineTakesTheRowsItNeeds) {
    Editor e(24, 80, WRAP_ON);
    const std::string line = letters(200);
    fill_lines(2, [&](int i) { return i == 1 ? line : std::string("next"); });
    e.keys("^E");
    EXPECT_EQ(e.row(0), line.substr(0, 80));
    EXPECT_EQ(e.row(1), line.substr(80, 80));
    EXPECT_EQ(e.row(2), line.substr(160));
    EXPECT_EQ(e.row(3), "next");
    EXPECT_EQ(e.terminal().cursor_row(), 2);
    EXPECT_EQ(e.terminal().cursor_col(), 40);
    EXPECT_EQ(e.row(22).substr(0, 4), "====");
    // A line exactly one row long shows its end on the row below.
    e.keys("^N ^E ESC 7 6 x");
    EXPECT_EQ(e.row(3), "next" + std::string(76, 'x'));
    EXPECT_EQ(e.terminal().cursor_row(), 4);
    EXPECT_EQ(e.terminal().cursor_col(), 0);
}

TEST(SoftWrap, WideGlyphsAndTabsAreNeverCut) {
    Editor e(24, 80, WRAP_ON);
    fill_lines(2,
               [](int i) { return i == 1 ? std::string(79, 'a') + WIDE + "b" : run_of(WIDE, 41); });
    e.keys("");
    EXPECT_EQ(e.row(0), std::string(79, 'a'));
    EXPECT_EQ(e.row(1), WIDE + "b");
    EXPECT_EQ(e.row(2), run_of(WIDE, 40));
    EXPECT_EQ(e.row(3), WIDE);
    e.keys("ESC 2 M-G ^E");
    EXPECT_EQ(e.line(), 2) << e.message();
    EXPECT_EQ(e.terminal().cursor_row(), 3);
    EXPECT_EQ(e.terminal().cursor_col(), 2);
}

TEST(SoftWrap, RowMotionKeepsTheColumnInTheRow) {
    Editor e(24, 80, WRAP_ON);
    fill_lines(3, [](int i) { return i == 2 ? std::string("short") : letters(200); });
    e.keys("ESC 5 ^F ^N");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 85);
    e.keys("^N");
    EXPECT_EQ(e.offset(), 165);
    e.keys("^N");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.offset(), 5);
    e.keys("^N ^N");
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.offset(), 85);
    e.keys("^P ^P ^P");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 165);
    EXPECT_EQ(e.terminal().cursor_row(), 2);
    EXPECT_EQ(e.terminal().cursor_col(), 5);
    // Past a row's end the point stays on that row.
    e.keys("^P ESC 7 0 ^F ^N");
    EXPECT_EQ(e.offset(), 200);
    e.keys("^N");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.offset(), 5);
}

TEST(SoftWrap, ALineLongerThanTheWindowKeepsThePointShown) {
    Editor e(24, 80, WRAP_ON);
    fill_lines(1, [](int) { return letters(80 * 40 + 7); });
    e.keys("^E");
    const int row = e.terminal().cursor_row();
    EXPECT_GE(row, 0);
    EXPECT_LT(row, 22);
    EXPECT_EQ(e.terminal().cursor_col(), 7);
    EXPECT_EQ(e.row(row), letters(80 * 40 + 7).substr(80 * 40));
    EXPECT_EQ(e.row(22).substr(0, 4), "====");
    e.keys("^A");
    EXPECT_EQ(e.terminal().cursor_row(), 0);
    EXPECT_EQ(e.row(0), letters(80 * 40 + 7).substr(0, 80));
}

TEST(SoftWrap, LineNumbersOnTheFirstRowOfEachLine) {
    Editor e(24, 80, {"-i$softwrap", "TRUE", "-i$linenums", "TRUE"});
    const std::string line = letters(100);
    fill_lines(2, [&](int i) { return i == 1 ? line : std::string("two"); });
    e.keys("");
    EXPECT_EQ(e.row(0), "1 " + line.substr(0, 78));
    EXPECT_EQ(e.row(1), "  " + line.substr(78));
    EXPECT_EQ(e.row(2), "2 two");
    // A click on the second row lands on its text.
    e.mouse('a', 5, 1);
    e.mouse('b', 5, 1);
    EXPECT_EQ(e.offset(), 81);
    // The region highlight and the visible matches follow the rows.
    Window* wp = ed.current_window;
    wp->marks[10].line = wp->marks[11].line = wp->buffer->first_line();
    wp->marks[10].offset = 70;
    wp->marks[11].offset = 90;
    e.keys("");
    for (int c = 0; c < 80; ++c) {
        EXPECT_EQ(e.terminal().cell(0, c).reverse, c >= 72) << c;
        EXPECT_EQ(e.terminal().cell(1, c).reverse, c >= 2 && c < 14) << c;
    }
    // "cd" at offset 80 is on the second row, after the blank gutter.
    e.keys("M-X set RET $hlsearch RET TRUE RET M-< ^S cd ESC");
    for (int c = 2; c < 8; ++c) EXPECT_EQ(e.terminal().cell(1, c).reverse, c == 4 || c == 5) << c;
}

// Each update renders every row but sends only those that came out
// different: an edit that changes how its line wraps must still move the
// rows below it, one that does not must send its own row alone, and the
// result is what a full redraw shows.
TEST(SoftWrap, AnEditSendsTheRowsItsWrapMoves) {
    Editor e(12, 40, WRAP_ON);
    const std::string first = letters(39);
    fill_lines(4, [&](int i) { return i == 1 ? first : "line " + std::to_string(i); });
    e.keys("^E q ^H"); // the buffer shows as changed from here on
    struct Case {
        const char* keys;
        std::vector<std::string> rows; // from the top
        bool one_row;                  // nothing but the point's row differs
    } cases[] = {
        {"x", {first + "x", "", "line 2", "line 3", "line 4"}, false},
        {"y", {first + "x", "y", "line 2", "line 3"}, false},
        {"z", {first + "x", "yz", "line 2", "line 3"}, true},
        {"^H ^H ^H", {first, "line 2", "line 3", "line 4", ""}, false},
        {"^A w", {"w" + first, "", "line 2", "line 3"}, false},
        {"^E ESC 4 5 v", {"w" + first, std::string(40, 'v'), "vvvvv", "line 2", "line 3"}, false},
        {"^B ^B u", {"w" + first, std::string(40, 'v'), "vvvuvv", "line 2"}, true},
        {"^A ^K", {"", "line 2", "line 3", "line 4", ""}, false},
    };
    for (const Case& c : cases) {
        long sent;
        {
            CountingScope count;
            e.keys(c.keys);
            sent = count.counter.chars;
        }
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(e.row(static_cast<int>(r)), c.rows[r]) << c.keys << " row " << r;
        if (c.one_row) {
            EXPECT_LE(sent, 40) << c.keys;
        }
        std::vector<std::string> before;
        for (int r = 0; r < 11; ++r) before.push_back(e.row(r));
        e.keys("^L");
        for (int r = 0; r < 11; ++r) EXPECT_EQ(before[static_cast<size_t>(r)], e.row(r)) << c.keys;
    }
}

// After every step of random edits and motions the screen must be what a
// full redraw shows.
TEST(SoftWrap, ScreenMatchesAFullRedrawAfterRandomEdits) {
    std::mt19937 rng(24);
    const char* steps[] = {"^N",        "^P",        "^F",  "^B",  "^E",  "^A",
                           "ESC 3 0 x", "ESC 5 0 y", "RET", "^D",  "^H",  "^K",
                           "M-<",       "M->",       "^V",  "M-V", "TAB", WIDE.c_str()};
    for (int round = 0; round < 3; ++round) {
        Editor e(12, 40, WRAP_ON);
        fill_lines(6, [&](int i) { return letters(i * 23) + (i % 2 ? WIDE + "\tz" : ""); });
        if (round == 1) e.keys("M-X set RET $linenums RET TRUE RET");
        if (round == 2) e.keys("^X2");
        for (int i = 0; i < 150; ++i) {
            e.keys(steps[rng() % (sizeof steps / sizeof *steps)]);
            std::vector<std::string> before;
            for (int r = 0; r < 11; ++r) before.push_back(e.row(r));
            const int row = e.terminal().cursor_row(), col = e.terminal().cursor_col();
            e.keys("^L");
            for (int r = 0; r < 11; ++r) ASSERT_EQ(before[r], e.row(r)) << round << " " << i;
            ASSERT_EQ(row, e.terminal().cursor_row()) << round << " " << i;
            ASSERT_EQ(col, e.terminal().cursor_col()) << round << " " << i;
            ASSERT_LT(row, ed.current_window->top_row + ed.current_window->rows);
            ASSERT_GE(row, ed.current_window->top_row);
        }
        EXPECT_EQ(check_invariants(), "");
    }
}

} // namespace
