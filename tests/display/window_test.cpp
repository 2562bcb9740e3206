// Window commands: their geometry arithmetic, which window ends up current
// and the refusals.
#include <gtest/gtest.h>

#include "command/commands.hpp"
#include "core/alloc.hpp"
#include "core/invariants.hpp"
#include "display/message.hpp"
#include "display/screen.hpp"
#include "display/terminal.hpp"
#include "macro/macro.hpp"
#include "support/display_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

struct Band {
    int top_row, rows;
};

// Copies the numbers from top to bottom, so a test can still compare with them after windows have
// been resized or deleted.
std::vector<Band> bands() {
    std::vector<Band> out;
    for (Window* wp = ed.window_list; wp; wp = wp->next) out.push_back({wp->top_row, wp->rows});
    return out;
}

// f tells whether an argument was given and n is its value; with f FALSE the split is decided by
// the point's row alone. current_index counts from 1 at the top of the screen.
struct SplitCase {
    const char* name;
    int point_line;
    int f, n;
    int current_index; // position of the current window after the split
    Band current;
    Band other;
    int current_top_line; // line number shown on the current window's first row
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// One of the 22 rows becomes the new mode line, which leaves 10 for the upper window and 11 for
// the lower (10 + 1 + 11). The current Window object must survive as the current one whichever
// half it gets, so the new object may come before or after it in the list. The redisplay is needed
// before the rows are read, as splitting only changes the window data.
TEST_P(SplitTest, SplitsByThePointsRow) {
    const SplitCase& c = GetParam();
    Editor e; // 24 rows: one 22-row window
    fill_numbered(40);
    move_point_to(c.point_line);
    redisplay();
    ASSERT_EQ(ed.current_window->rows, 22);
    Window* before = ed.current_window;
    ASSERT_EQ(split_current_window(c.f, c.n), TRUE);
    EXPECT_EQ(ed.current_window, before);
    EXPECT_EQ(window_number(ed.current_window), c.current_index);
    Window* other = c.current_index == 1 ? ed.window_list->next : ed.window_list;
    EXPECT_EQ(ed.current_window->top_row, c.current.top_row);
    EXPECT_EQ(ed.current_window->rows, c.current.rows);
    EXPECT_EQ(other->top_row, c.other.top_row);
    EXPECT_EQ(other->rows, c.other.rows);
    EXPECT_EQ(ed.current_buffer->window_count, 2);
    redisplay();
    EXPECT_EQ(check_invariants(), "");
    EXPECT_EQ(e.row(ed.current_window->top_row), "line " + std::to_string(c.current_top_line));
    EXPECT_EQ(e.row(disp.cursor_row), "line " + std::to_string(c.point_line));
    // The mode lines sit right after each window's text rows.
    EXPECT_EQ(e.row(10).substr(0, 4), c.current_index == 1 ? "====" : "    ");
    EXPECT_EQ(e.row(22).substr(0, 4), c.current_index == 2 ? "====" : "    ");
}

INSTANTIATE_TEST_SUITE_P(
    Window, SplitTest,
    ::testing::Values(
        SplitCase{"third_line_stays_on_top", 3, FALSE, 1, 1, {0, 10}, {11, 11}, 1},
        SplitCase{"fifteenth_line_goes_below", 15, FALSE, 1, 2, {11, 11}, {0, 10}, 12},
        SplitCase{"line_on_new_mode_line_shifts", 11, FALSE, 1, 1, {0, 10}, {11, 11}, 2},
        SplitCase{"argument_one_keeps_top", 15, TRUE, 1, 1, {0, 10}, {11, 11}, 10},
        SplitCase{"other_argument_goes_below", 3, TRUE, 2, 2, {11, 11}, {0, 10}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A split spends one row on the new mode line and must leave each window at least one row of text,
// so 3 rows is the least that can be split (1 + 1 + 1). The 6-row screen has 4 text rows, since a
// mode line and the message line take the other two. Its split yields exactly the two sizes that
// must be refused.
TEST(Window, SmallWindowsSplitOrRefuse) {
    {
        Editor e(6, 40);                                 // one 4-row window
        ASSERT_EQ(split_current_window(FALSE, 1), TRUE); // 4 -> 1 + 2
        EXPECT_EQ(ed.current_window->rows, 1);
        EXPECT_EQ(split_current_window(FALSE, 1), FALSE);
        EXPECT_EQ(e.message(), "Cannot split a 1 line window");
        next_window(FALSE, 1);
        EXPECT_EQ(split_current_window(FALSE, 1), FALSE);
        EXPECT_EQ(e.message(), "Cannot split a 2 line window");
    }
    Editor three(5, 40); // one 3-row window
    ASSERT_EQ(split_current_window(FALSE, 1), TRUE);
    EXPECT_EQ(ed.window_list->rows, 1);
    EXPECT_EQ(ed.window_list->next->rows, 1);
    EXPECT_EQ(check_invariants(), "");
}

TEST(Window, SplitWithoutMemoryChangesNothing) {
    Editor e;
    settings.discmd = false; // the out-of-memory report shows all the same
    fail_next_allocations(1000);
    EXPECT_EQ(split_current_window(FALSE, 1), FALSE);
    // Allocation is made to work again before anything else runs, so the checks and the Editor's
    // teardown do not fail for lack of memory.
    fail_next_allocations(0);
    EXPECT_EQ(e.message(), "%Out of memory");
    EXPECT_EQ(window_count_on_screen(), 1);
    EXPECT_EQ(ed.current_window->rows, 22);
    EXPECT_EQ(check_invariants(), "");
}

// Positive numbers count windows from the top and negative ones from the bottom, so with three
// windows -1 is the last, while 0, 4 and -4 name none. Without an argument the command steps to
// the next window.
TEST(Window, NextWindowNumbers) {
    Editor e;
    split_current_window(FALSE, 1);
    split_current_window(FALSE, 1); // three windows, the first current
    Window* first = ed.window_list;
    Window* last = first->next->next;
    struct {
        int f, n;
        Window* expect;
        bool ok;
    } cases[] = {{TRUE, -1, last, true},     {TRUE, 2, first->next, true},
                 {TRUE, 0, nullptr, false},  {TRUE, 4, nullptr, false},
                 {TRUE, -4, nullptr, false}, {FALSE, 1, first->next, true}};
    for (auto& c : cases) {
        // Every case starts from the first window with no message, so neither the window reached
        // nor the refusal of an earlier case can make a later one pass.
        make_window_current(first);
        last_message.clear();
        EXPECT_EQ(next_window(c.f, c.n), c.ok ? TRUE : FALSE) << c.n;
        if (c.ok)
            EXPECT_EQ(ed.current_window, c.expect) << c.n;
        else
            EXPECT_EQ(e.message(), "Window number out of range") << c.n;
    }
    make_window_current(first);
    // Going back from the first window wraps to the last, and the key below wraps forward again.
    EXPECT_EQ(previous_window(FALSE, 1), TRUE);
    EXPECT_EQ(ed.current_window, last);
    e.keys("^XO");
    EXPECT_EQ(ed.current_window, first);
}

// A deleted window also gives up its mode line, hence the extra 1 in the sum. After the first
// deletion the top window has 10 rows again, and the second gives it 10 + 1 + 11 = 22. The
// pointers kept here are to the windows that survive, since the deleted ones may not be looked at.
// The last window on the screen must be refused.
TEST(Window, DeleteWindowGivesRowsToItsNeighbour) {
    Editor e;
    split_current_window(FALSE, 1);
    split_current_window(FALSE, 1); // rows: 4 @0, 4 @5, 11 @11... as split
    std::vector<Band> start = bands();
    ASSERT_EQ(start.size(), 3u);
    // The top window's rows go to the window directly below.
    Window* second = ed.window_list->next;
    ASSERT_EQ(delete_window(FALSE, 1), TRUE);
    EXPECT_EQ(ed.current_window, second);
    EXPECT_EQ(second->top_row, 0);
    EXPECT_EQ(second->rows, start[0].rows + 1 + start[1].rows);
    // Any other window's rows go to the window directly above.
    Window* top = ed.window_list;
    make_window_current(top->next);
    ASSERT_EQ(delete_window(FALSE, 1), TRUE);
    EXPECT_EQ(ed.current_window, top);
    EXPECT_EQ(top->rows, 22);
    EXPECT_EQ(check_invariants(), "");
    EXPECT_EQ(delete_window(FALSE, 1), FALSE);
    EXPECT_EQ(e.message(), "Can not delete this window");
}

TEST(Window, GrowAndShrinkMoveTheBoundary) {
    Editor e;
    fill_numbered(40);
    redisplay();
    split_current_window(FALSE, 1); // 10 @0 current, 11 @11
    Window* lower = ed.window_list->next;
    ASSERT_EQ(grow_window(TRUE, 3), TRUE);
    EXPECT_EQ(ed.current_window->rows, 13);
    EXPECT_EQ(lower->top_row, 14);
    EXPECT_EQ(lower->rows, 8);
    EXPECT_EQ(lower->top_line, nth_line(ed.current_buffer, 4)); // its text stays on its rows
    ASSERT_EQ(grow_window(TRUE, -3), TRUE);                     // shrink
    EXPECT_EQ(ed.current_window->rows, 10);
    EXPECT_EQ(lower->top_line, nth_line(ed.current_buffer, 1));
    // Both refusals would leave a window with no rows: the lower one has just 11 to give, and the
    // current one has just 10. They must change nothing, as the resize that follows works from 10
    // rows.
    EXPECT_EQ(grow_window(TRUE, 11), FALSE);
    EXPECT_EQ(e.message(), "Impossible change");
    EXPECT_EQ(shrink_window(TRUE, 10), FALSE);
    EXPECT_EQ(resize_window(TRUE, 15), TRUE);
    EXPECT_EQ(ed.current_window->rows, 15);
    // The last window grows upwards into the one above.
    next_window(FALSE, 1);
    // After the resize the windows have 15 and 6 rows. There is nothing below the last window, so
    // its two rows come from above: the upper window drops to 13 and the lower starts on row 14
    // instead of 16.
    ASSERT_EQ(grow_window(TRUE, 2), TRUE);
    EXPECT_EQ(ed.current_window->top_row, 14);
    EXPECT_EQ(ed.window_list->rows, 13);
    EXPECT_EQ(check_invariants(), "");
    delete_other_windows(FALSE, 1);
    EXPECT_EQ(grow_window(TRUE, 1), FALSE);
    EXPECT_EQ(e.message(), "Only one window");
}

TEST(Window, DeleteOtherWindowsKeepsTextOnItsRows) {
    Editor e;
    fill_numbered(40);
    move_point_to(15);
    redisplay();
    split_current_window(FALSE, 1); // current is the lower window, top line 12 at row 11
    Line* before = ed.current_window->top_line;
    ASSERT_EQ(delete_other_windows(FALSE, 1), TRUE);
    EXPECT_EQ(window_count_on_screen(), 1);
    EXPECT_EQ(ed.current_window->rows, 22);
    EXPECT_EQ(ed.current_window->top_line, nth_line(ed.current_buffer, 1));
    EXPECT_NE(before, ed.current_window->top_line);
    redisplay();
    EXPECT_EQ(e.row(14), "line 15");
    EXPECT_EQ(ed.current_buffer->window_count, 1);
}

TEST(Window, MoveWindowKeepsThePointInView) {
    Editor e;
    fill_numbered(100);
    redisplay();
    ASSERT_EQ(move_window_down(TRUE, 30), TRUE);
    EXPECT_EQ(ed.current_window->top_line, nth_line(ed.current_buffer, 31));
    EXPECT_EQ(ed.current_window->dot.line, nth_line(ed.current_buffer, 42)); // 22 / 2 below
    redisplay();
    EXPECT_EQ(e.row(0), "line 31");
    move_window_up(TRUE, 1000); // never onto the header line
    EXPECT_EQ(ed.current_window->top_line, nth_line(ed.current_buffer, 1));
}

// A 10-row screen has its message line on row 9 and a mode line on row 8, leaving 8 rows of text.
// The windows starting on rows 12 and 20 no longer fit and are dropped. The current window is one
// of them, so the first must become current, and the buffer's window_count must fall from 3 to 1.
TEST(Window, ChangeScreenSizeDropsWindowsBelow) {
    Editor e(25, 80);              // one 23-row window
    split_current_window(TRUE, 1); // 11 @0, 11 @12
    next_window(FALSE, 1);
    split_current_window(TRUE, 2); // 11 @0, 5 @12, 5 @18 current
    shrink_window(TRUE, 2);        // 11 @0, 7 @12, 3 @20
    // The rest depends on both lower windows starting beyond row 9, so the layout is confirmed
    // before the screen shrinks.
    ASSERT_EQ(ed.window_list->next->top_row, 12);
    ASSERT_EQ(ed.window_list->next->next->top_row, 20);
    ASSERT_EQ(change_screen_size(TRUE, 10), TRUE);
    EXPECT_EQ(window_count_on_screen(), 1);
    EXPECT_EQ(ed.current_window, ed.window_list);
    EXPECT_EQ(ed.window_list->rows, 8);
    EXPECT_EQ(term->last_row, 9);
    EXPECT_EQ(ed.current_buffer->window_count, 1);
    EXPECT_EQ(check_invariants(), "");
    redisplay();
    EXPECT_EQ(e.row(8).substr(0, 4), "====");
    // Growing back gives the rows to the last window.
    ASSERT_EQ(change_screen_size(FALSE, 1), TRUE);
    EXPECT_EQ(ed.window_list->rows, 23);
    struct {
        int (*cmd)(int, int);
        int n;
        const char* message;
    } refused[] = {{change_screen_size, 2, "%Screen size out of range"},
                   {change_screen_size, 26, "%Screen size out of range"},
                   {change_screen_width, 9, "%Screen width out of range"},
                   {change_screen_width, 81, "%Screen width out of range"},
                   {change_screen_column, 1, "%Column origin out of range"},
                   {change_screen_row, -1, "%Row origin out of range"}};
    // The commands share one signature, so one table can hold them all. The sizes 26 and 81 are
    // one more than the 25 rows and 80 columns the terminal has.
    for (auto& r : refused) {
        EXPECT_EQ(r.cmd(TRUE, r.n), FALSE) << r.message;
        EXPECT_EQ(e.message(), r.message);
    }
}

// The steps used for scrolling a long line must follow the width: 37 is the 45 columns less a
// margin of 4 on either side. Left at their values for 80 columns, they would shift lines by more
// than the screen shows.
TEST(Window, ChangeScreenWidthSetsTheScrollSteps) {
    Editor e;
    ASSERT_EQ(change_screen_width(TRUE, 45), TRUE);
    EXPECT_EQ(term->cols, 45);
    EXPECT_EQ(term->margin, 4);
    EXPECT_EQ(term->scroll_size, 37);
    redisplay();
    EXPECT_EQ(e.row(22).size(), 45u); // the mode line stops at the new width
}

// The first restore works because the saved window is still on the screen. It is then deleted
// while current, and the second restore must notice that and refuse instead of going to a window
// that is gone.
TEST(Window, RestoreWindowNeedsTheSavedWindow) {
    Editor e;
    split_current_window(FALSE, 1);
    Window* top = ed.current_window;
    save_window(FALSE, 1);
    next_window(FALSE, 1);
    ASSERT_EQ(restore_window(FALSE, 1), TRUE);
    EXPECT_EQ(ed.current_window, top);
    delete_window(FALSE, 1);
    EXPECT_EQ(restore_window(FALSE, 1), FALSE);
    EXPECT_EQ(e.message(), "[No such window exists]");
}

TEST(Window, ListBufferInAWindowWithoutPopUps) {
    Editor e;
    settings.popflag = false;
    fill_numbered(10);
    move_point_to(3);
    Window* cw = ed.current_window;
    Buffer* list = ed.list_screens_buffer;
    ASSERT_EQ(list_screens(FALSE, 1), TRUE);
    EXPECT_EQ(ed.current_window, cw);
    ASSERT_EQ(window_count_on_screen(), 2);
    Window* shown = ed.window_list->next; // the lower half: the point was in the upper one
    EXPECT_EQ(shown->buffer, list);
    EXPECT_EQ(shown->dot.line, list->first_line());
    EXPECT_TRUE(list->modes & MD_VIEW);
    EXPECT_EQ(cw->dot.line, nth_line(ed.current_buffer, 3));
    redisplay();
    EXPECT_EQ(e.row(shown->top_row), "Screen         Buffers");
    EXPECT_EQ(e.row(shown->top_row + 2), "MAIN           main");
    // Listing again reuses the window that shows the list.
    ASSERT_EQ(list_screens(FALSE, 1), TRUE);
    EXPECT_EQ(window_count_on_screen(), 2);
    // A count of 1 shows that the second listing did not attach the buffer to its window twice.
    EXPECT_EQ(list->window_count, 1);
    EXPECT_EQ(check_invariants(), "");
}

// A positive argument counts rows from the top starting at 1, so 5 gives row 4; a negative one
// counts from the bottom, so -1 gives row 21. No argument centres the line on row 11. The cases
// share one editor, so each must reach its row from wherever the one before left the window.
TEST(Window, RedrawDisplayPutsThePointsLine) {
    Editor e;
    fill_numbered(100);
    move_point_to(50);
    struct {
        int f, n;
        int row;
    } cases[] = {{TRUE, 1, 0}, {TRUE, -1, 21}, {FALSE, 1, 11},
                 {TRUE, 5, 4}, {TRUE, 99, 21}, {TRUE, -99, 0}};
    for (auto& c : cases) {
        redraw_display(c.f, c.n);
        redisplay();
        EXPECT_EQ(disp.cursor_row, c.row) << c.n;
        EXPECT_EQ(e.row(c.row), "line 50");
    }
}

// An argument beyond the window clamps to its edge, whatever its low eight
// bits say (256 would be the centre, 200 a row from the bottom), with and
// without soft wrap, which frames on its own.
TEST(Window, RedrawDisplayClampsLargeArguments) {
    for (bool wrap : {false, true}) {
        // The setting is given at start-up and each pass has its own editor, so no framing is
        // carried over from one mode to the other. In both, -5 gives row 22 - 5 = 17, and anything
        // past the edge stops at row 21 or row 0.
        Editor e(24, 80, {"-i$softwrap", wrap ? "TRUE" : "FALSE"});
        fill_numbered(100);
        move_point_to(50);
        struct {
            int n, row;
        } cases[] = {{5, 4},    {-5, 17},  {200, 21},     {256, 21},
                     {-200, 0}, {-256, 0}, {1000000, 21}, {-1000000, 0}};
        for (auto [n, row] : cases) {
            redraw_display(TRUE, n);
            redisplay();
            EXPECT_EQ(disp.cursor_row, row) << n << (wrap ? " wrapped" : "");
            EXPECT_EQ(e.row(row), "line 50");
        }
    }
}

// A split right after a buffer switch, with no redisplay between (a command
// file, a keyboard macro or typed-ahead keys), frames the window first.
TEST(Window, SplitAfterASwitchDoesNotWaitForTheRedisplay) {
    for (bool redisplay_between : {false, true}) {
        SCOPED_TRACE(redisplay_between ? "with a redisplay" : "without one");
        Editor e;
        Buffer* bp = find_buffer("other", true, 0);
        for (int k = 1; k <= 40; ++k) buffer_append_line(bp, "line " + std::to_string(k));
        // The point is set in the buffer itself while no window shows it, so the window takes it
        // over when the buffer is selected.
        bp->dot.line = bp->first_line()->next()->next(); // line 3
        ASSERT_EQ(execute_command_line("select-buffer other"), TRUE);
        if (redisplay_between) redisplay();
        ASSERT_EQ(execute_command_line("split-current-window"), TRUE);
        EXPECT_EQ(window_number(ed.current_window), 1);
        redisplay();
        EXPECT_EQ(e.row(0), "line 1");
        EXPECT_EQ(e.row(disp.cursor_row), "line 3");
    }
}

} // namespace
