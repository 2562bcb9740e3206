// The display update seen on the headless terminal: rendering, sideways
// scrolling, region highlight, mode lines and what the row writer sends.
#include <gtest/gtest.h>

#include "core/invariants.hpp"
#include "display/mode_line.hpp"
#include "display/terminal.hpp"
#include "support/counting_terminal.hpp"
#include "support/display_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Each character is its own index modulo 10, so the first character on a shifted row tells how far
// the row moved: digits(100).substr(74) starts with "4".
std::string digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
    return s;
}

// On the 24-row screen the window's text takes rows 0 to 21, so its mode line is row 22. The text
// up to "main " is 33 characters long and the rest is filled with 47 "=" to make 80. Row 21 is
// checked as well, so that the reverse video is known to start at the mode line and not above it.
TEST(ModeLine, MainBufferRowMatchesCharacterForCharacter) {
    Editor e;
    ed.current_buffer->modes = MD_WRAP;
    mark_all_windows();
    redisplay();
    std::string expect = "==== Quorvex 4.04 (WRAP) == main ";
    expect += std::string(80 - expect.size(), '=');
    EXPECT_EQ(e.row(22), expect);
    for (int c = 0; c < 80; ++c) EXPECT_TRUE(e.terminal().cell(22, c).reverse) << c;
    EXPECT_FALSE(e.terminal().cell(21, 0).reverse);
}

// setup is a plain function pointer, so the lambdas given for it must not capture anything. It
// runs once the Editor exists, because it changes the global state in ed and settings.
struct ModeCase {
    const char* name;
    void (*setup)();
    std::string starts; // expected start of the current window's mode line
};

class ModeLineTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeLineTest, Shows) {
    // "@CLOCK@" stands for the time shown; a run that straddles a minute is
    // made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The clock is read before and after the row is drawn. Only when both readings agree can
        // "before" be the time the mode line shows; otherwise the attempt is thrown away.
        std::string before = clock_text();
        std::string row;
        {
            Editor e;
            GetParam().setup();
            mark_all_windows();
            redisplay();
            // top_row + rows is the row just below the window's text, here 0 + 22 = 22. The text
            // is copied out because the Editor ends with this block.
            row = e.row(ed.current_window->top_row + ed.current_window->rows);
        }
        if (clock_text() != before) continue;
        std::string expected = GetParam().starts;
        if (size_t at = expected.find("@CLOCK@"); at != std::string::npos)
            expected.replace(at, 7, before);
        // Only the start of the row is compared, so a case need not spell out the fill or what
        // follows the part it is about. A failure prints the whole row.
        EXPECT_EQ(row.substr(0, expected.size()), expected) << row;
        return;
    }
}

// The first four columns carry the flags: "#" in the first for truncated, "*" in the second for
// changed, "<>" in the last two for narrowed. In the sideways case the point is at column 90 and
// the cursor may go no further than column 78, so 90 - 78 = 12 columns are hidden and the line
// shows "[<12]". An escape byte in a file name must come out as "^[", not as a control byte on the
// screen.
INSTANTIATE_TEST_SUITE_P(
    Display, ModeLineTest,
    ::testing::Values(
        ModeCase{"changed_narrowed", [] { ed.current_buffer->flags |= BF_CHANGED | BF_NARROWED; },
                 "=*<> Quorvex 4.04 () == main =="},
        ModeCase{"truncated", [] { ed.current_buffer->flags |= BF_TRUNCATED; }, "#=== Quorvex"},
        ModeCase{"file_and_modes",
                 [] {
                     ed.current_buffer->file_name = "/tmp/a.c";
                     ed.current_buffer->modes = MD_CMODE | MD_MAGIC | MD_ABBREV;
                 },
                 "==== Quorvex 4.04 (CMODE MAGIC ABBREV) == main == File: /tmp/a.c ==="},
        ModeCase{"position_and_undo",
                 [] {
                     fill_numbered(5);
                     move_point_to(3, 2);
                     settings.posflag = true;
                     settings.dispundo = true;
                     ed.current_buffer->undo_count = 7;
                 },
                 "==== Quorvex 4.04 {7} L:3 C:2 () =="},
        ModeCase{"scrolled_sideways",
                 [] {
                     fill_lines(1, [](int) { return digits(100); });
                     move_point_to(1, 90);
                 },
                 "==== Quorvex 4.04 [<12]() =="},
        ModeCase{"clock_on_last_window", [] { settings.timeflag = true; },
                 "==== Quorvex 4.04 [@CLOCK@] ()"},
        ModeCase{"control_characters_visible", [] { ed.current_buffer->file_name = "a\x1b[2Jb"; },
                 "==== Quorvex 4.04 () == main == File: a^[[2Jb ="}),
    [](const auto& info) { return std::string(info.param.name); });

// With the point on the first line the upper window stays current, so its mode line on row 10 has
// the "=" fill and the lower one on row 22 has blanks. Both are reversed: the fill alone tells the
// current window from the others.
TEST(ModeLine, OtherWindowsUseBlankFill) {
    Editor e;
    split_current_window(FALSE, 1);
    redisplay();
    EXPECT_EQ(e.row(10).substr(0, 10), "==== Quorv");
    EXPECT_EQ(e.row(22).substr(0, 10), "     Quorv");
    EXPECT_TRUE(e.terminal().cell(22, 0).reverse);
}

struct RenderCase {
    const char* name;
    std::string text;
    bool disphigh;
    std::string shown;
};

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

// The setting and the text are in place before the first redisplay, so the row is drawn only once
// and in the form under test. row() gives the text without its trailing blanks, which is why the
// expected strings are not padded to 80.
TEST_P(RenderTest, ShowsBytesInVisibleForms) {
    Editor e;
    settings.disphigh = GetParam().disphigh;
    fill_lines(1, [](int) { return GetParam().text; });
    redisplay();
    EXPECT_EQ(e.row(0), GetParam().shown);
}

// A tab fills up to the next multiple of 8: "ab" ends at column 2, so six blanks follow. With
// disphigh a high byte becomes "^!" and then the form of the byte less 0x80: 0x81 gives "^!^A",
// and 0x89 gives "^!^I" rather than a tab's blanks. A line too long for the row gives up column 79
// to the "$". The "z" or "[" after each hex escape also ends it, since neither is a hex digit.
INSTANTIATE_TEST_SUITE_P(Display, RenderTest,
                         ::testing::Values(RenderCase{"control_a", "a\x01z", false, "a^Az"},
                                           RenderCase{"delete", "a\x7fz", false, "a^?z"},
                                           RenderCase{"escape", "\x1b[31m", false, "^[[31m"},
                                           RenderCase{"tab", "ab\tc", false, "ab      c"},
                                           RenderCase{"high_plain", "a\x81z", false, "a\x81z"},
                                           RenderCase{"high_shown", "a\x81z", true, "a^!^Az"},
                                           RenderCase{"high_tab", "\x89z", true, "^!^Iz"},
                                           RenderCase{"long_line", digits(200), false,
                                                      digits(79) + "$"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Column 79 is kept for the "$", so 78 is the last column the cursor can use. Moving the point to
// 79 shifts the window by one column, and with it every row, even one that fits: "short" becomes
// "hort".
TEST(Display, WholeWindowScrollsSidewaysWithHscroll) {
    Editor e;
    fill_lines(3, [](int i) { return i == 2 ? std::string("short") : digits(100); });
    move_point_to(1, 78);
    redisplay();
    EXPECT_EQ(ed.current_window->first_col, 0);
    EXPECT_EQ(e.terminal().cursor_col(), 78);
    move_point_to(1, 79);
    redisplay();
    EXPECT_EQ(ed.current_window->first_col, 1);
    EXPECT_EQ(e.terminal().cursor_col(), 78);
    EXPECT_EQ(e.row(0), digits(100).substr(1, 79) + "$");
    EXPECT_EQ(e.row(1), "hort");
    EXPECT_NE(e.row(22).find("[<1]"), std::string::npos);
    // Back to the left edge: the window scrolls back.
    move_point_to(1, 0);
    redisplay();
    EXPECT_EQ(ed.current_window->first_col, 0);
    EXPECT_EQ(e.row(1), "short");
}

// The shifted row starts with a "$" in column 0, so text column 74 lands on screen column 1 (74 -
// 73) and the point at 79 on column 6. The rows above and below must stay as they were, and
// first_col must remain 0, since the shift belongs to the point's line and not to the window.
TEST(Display, OnlyThePointsLineScrollsWithoutHscroll) {
    Editor e;
    settings.hscroll = false;
    fill_lines(3, [](int) { return digits(100); });
    move_point_to(2, 79);
    redisplay();
    EXPECT_EQ(ed.current_window->first_col, 0);
    // 79 - ((79 - 80) rem 64) - 8 + 1 = 73 columns shifted.
    EXPECT_EQ(e.row(1), "$" + digits(100).substr(74));
    EXPECT_EQ(e.terminal().cursor_col(), 6);
    EXPECT_EQ(e.terminal().cursor_row(), 1);
    EXPECT_EQ(e.row(0), digits(79) + "$");
    EXPECT_EQ(e.row(2), digits(79) + "$");
    // A later jump moves the line by scroll_size.
    move_point_to(2, 99);
    redisplay();
    // Column 99 gives the same shift by the formula above: 99 - (19 rem 64) - 8 + 1 = 73. The row
    // therefore stays where it is and only the cursor moves, to column 26.
    EXPECT_EQ(e.terminal().cursor_col(), 99 - 73);
    // Leaving the far part restores the row.
    move_point_to(2, 10);
    redisplay();
    EXPECT_EQ(e.row(1), digits(79) + "$");
    EXPECT_EQ(e.terminal().cursor_col(), 10);
}

TEST(Display, RegionBetweenMarksTenAndElevenIsReversed) {
    Editor e;
    fill_numbered(5); // "line 1" .. "line 5"
    Window* wp = ed.current_window;
    wp->marks[11] = {nth_line(wp->buffer, 2), 2};
    wp->marks[10].line = nth_line(wp->buffer, 4); // given in reverse order
    wp->marks[10].offset = 3;
    redisplay();
    auto rev = [&](int r, int c) { return e.terminal().cell(r, c).reverse; };
    EXPECT_FALSE(rev(0, 0));
    EXPECT_FALSE(rev(1, 1));
    EXPECT_TRUE(rev(1, 2));
    EXPECT_TRUE(rev(1, 5));
    EXPECT_FALSE(rev(1, 6)); // past the end of the line
    EXPECT_TRUE(rev(2, 0));
    EXPECT_TRUE(rev(3, 2));
    EXPECT_FALSE(rev(3, 3));
    EXPECT_FALSE(rev(4, 0));
    // Another pair, or none, switches it off.
    settings.hilight = 3;
    mark_all_windows();
    redisplay();
    EXPECT_FALSE(rev(2, 0));
    settings.hilight = 15; // a pair beyond the last mark: no highlight
    redisplay();
    EXPECT_FALSE(rev(2, 0));
}

TEST(Display, SmoothScrollPutsTheLineOnTheBottomRow) {
    Editor e;
    fill_numbered(100);
    redisplay();
    settings.sscroll = true;
    move_point_to(23);
    redisplay();
    EXPECT_EQ(disp.cursor_row, 21);
    EXPECT_EQ(e.row(0), "line 2");
    move_point_to(1);
    redisplay();
    EXPECT_EQ(e.row(0), "line 1");
    settings.sscroll = false;
    move_point_to(60);
    redisplay();
    EXPECT_EQ(disp.cursor_row, 11);
}

TEST(Display, WithoutModeLinesWindowsShowOneMoreRow) {
    Editor e;
    fill_numbered(40);
    settings.modeflag = false;
    mark_screen_garbage();
    mark_all_windows();
    redisplay();
    EXPECT_EQ(e.row(22), "line 23");
    split_current_window(FALSE, 1);
    redisplay();
    EXPECT_EQ(e.row(10), "line 11"); // the row a mode line would take
    EXPECT_EQ(e.row(11), "line 1");
}

// A changed row goes to the terminal whole (the terminal sends only what
// differs from what it shows): one edit writes the point's row and nothing
// else, its blank tail as one erase.
TEST(Display, OneEditRendersAndWritesOneRow) {
    Editor e;
    fill_numbered(20);
    move_point_to(5, 6);
    redisplay();
    // Counting starts only after the first full redisplay, so the numbers below belong to the
    // edits alone.
    CountingScope scope;
    e.type("x");
    EXPECT_EQ(e.row(4), "line 5x");
    // The first change also redraws the mode line for its "*".
    EXPECT_EQ(scope.counter.chars, 7 + 80);
    scope.counter.reset();
    e.type("y");
    EXPECT_EQ(e.row(4), "line 5xy");
    EXPECT_EQ(scope.counter.chars, 8);
    EXPECT_LE(scope.counter.moves, 2);
    EXPECT_EQ(scope.counter.erases, 1);
    EXPECT_EQ(scope.counter.colour_changes, 0);
    EXPECT_EQ(scope.counter.reverse_changes, 0);
}

// The fed key is never read, so it is still waiting at both calls. The empty row after the first
// one proves that nothing was drawn, not merely that the old picture was kept.
TEST(Display, WaitingKeysSkipTheUpdateUnlessForced) {
    Editor e;
    fill_numbered(3);
    e.terminal().feed("a");
    update_display(false);
    EXPECT_EQ(e.row(0), "");
    update_display(true);
    EXPECT_EQ(e.row(0), "line 1");
}

TEST(Display, ClearAndRedrawRepairsTheTerminal) {
    Editor e;
    fill_numbered(3);
    redisplay();
    // The "#" goes straight to the terminal, behind the display code's back, so what it believes
    // is on row 1 no longer holds. An update that sent only changed rows would leave "#ine 2"
    // there; ^L must write the row again.
    e.terminal().move(1, 0);
    e.terminal().put_char('#');
    e.keys("^L");
    EXPECT_EQ(e.row(1), "line 2");
    EXPECT_EQ(check_invariants(), "");
}

} // namespace
