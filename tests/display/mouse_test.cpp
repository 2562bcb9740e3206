// The mouse commands, driven by mouse events in the byte protocol.
#include <gtest/gtest.h>

#include "core/invariants.hpp"
#include "display/screen.hpp"
#include "display/terminal.hpp"
#include "support/display_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(Mouse, LeftClickLandsOnTheClickedCharacter) {
    Editor e;
    fill_lines(3, [](int i) {
        return i == 2 ? std::string("a\tb\x01"
                                    "cd")
                      : "line " + std::to_string(i);
    });
    e.keys(""); // draw
    // Any column of a wide character gives that character's offset: 5 is inside the tab (offset
    // 1), 9 and 10 both belong to ^A (offset 3). From column 13 on, the click lands at the line's
    // end, offset 6.
    struct {
        int col;
        int offset;
    } cases[] = {{0, 0}, {5, 1}, {8, 2}, {9, 3}, {10, 3}, {11, 4}, {12, 5}, {13, 6}, {60, 6}};
    for (auto& c : cases) {
        e.mouse('a', c.col, 1);
        e.mouse('b', c.col, 1);
        EXPECT_EQ(e.line(), 2) << c.col;
        EXPECT_EQ(e.offset(), c.offset) << c.col;
    }
    e.mouse('a', 3, 20); // below the end of the buffer: the point stays
    EXPECT_EQ(e.line(), 2);
}

TEST(Mouse, ClicksSelectWindows) {
    Editor e;
    fill_numbered(30);
    split_current_window(FALSE, 1); // 10 rows @0, 11 rows @11
    e.keys("");
    Window* top = ed.window_list;
    Window* lower = top->next;
    e.mouse('a', 2, 13);
    e.mouse('b', 2, 13);
    EXPECT_EQ(ed.current_window, lower);
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.offset(), 2);
    // A click on a mode line only selects its window.
    e.mouse('a', 5, 10);
    e.mouse('b', 5, 10);
    EXPECT_EQ(ed.current_window, top);
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.row(10).substr(0, 4), "====");
    // The lower window is no longer current, so its mode line has blanks where the current one has
    // "=".
    EXPECT_EQ(e.row(22).substr(0, 4), "    ");
}

TEST(Mouse, DraggingAModeLineResizesWindows) {
    Editor e;
    fill_numbered(30);
    split_current_window(FALSE, 1); // 10 rows @0, 11 rows @11
    e.keys("");
    e.mouse('a', 5, 10);
    e.mouse('b', 5, 8); // up by two
    EXPECT_EQ(ed.window_list->rows, 8);
    // Eight text rows and the mode line on row 8 put the next window at row 9.
    EXPECT_EQ(ed.window_list->next->top_row, 9);
    e.mouse('a', 5, 8);
    e.mouse('b', 5, 12); // down by four into the lower window
    EXPECT_EQ(ed.window_list->rows, 12);
    // The two windows share 21 text rows, so what one gains the other loses: 12 and 9.
    EXPECT_EQ(ed.window_list->next->rows, 9);
    // The bottom mode line does not move.
    e.mouse('a', 5, 22);
    e.mouse('b', 5, 20);
    EXPECT_EQ(ed.window_list->next->rows, 9);
    EXPECT_EQ(check_invariants(), "");
}

TEST(Mouse, DraggingTextScrollsItWithTheMouse) {
    Editor e;
    fill_numbered(100);
    e.keys("");
    e.mouse('a', 3, 10);
    e.mouse('b', 3, 4); // up by six: the text follows
    EXPECT_EQ(ed.current_window->top_line, nth_line(ed.current_buffer, 7));
    EXPECT_EQ(e.row(0), "line 7");
    e.mouse('a', 3, 4);
    e.mouse('b', 0, 6); // a diagonal drag does not scroll sideways
    EXPECT_EQ(ed.current_window->first_col, 0);
    EXPECT_EQ(e.row(0), "line 5");
    settings.diagflag = true;
    e.mouse('a', 3, 6);
    // With diagflag set the sideways part counts too: from column 3 to 1 moves the text two
    // columns left.
    e.mouse('b', 1, 7);
    EXPECT_EQ(ed.current_window->first_col, 2);
}

TEST(Mouse, RightClicksAtTheCornerMakeNumberedScreens) {
    Editor e;
    // Takes the name SCREEN1 beforehand, so the second click has to skip it and use SCREEN2.
    create_screen("SCREEN1", ed.current_buffer);
    std::vector<std::string> made;
    for (int i = 0; i < 2; ++i) {
        e.mouse('e', 0, 0);
        e.mouse('f', 0, 0);
        made.push_back(ed.current_screen->name);
    }
    EXPECT_EQ(made, (std::vector<std::string>{"SCREEN0", "SCREEN2"}));
    EXPECT_EQ(e.messages().back(), "[Switched to screen SCREEN2]");
    EXPECT_EQ(check_invariants(), "");
}

TEST(Mouse, RightClickOnTheBottomRowDeletesTheScreen) {
    Editor e;
    Screen* other = create_screen("OTHER", ed.current_buffer);
    e.mouse('e', 4, 23);
    // The release is two columns away from the press but on the same row, and still counts as a
    // click there.
    e.mouse('f', 6, 23);
    EXPECT_EQ(ed.current_screen, other);
    EXPECT_EQ(ed.current_screen->next, nullptr);
    EXPECT_EQ(ed.current_buffer->window_count, 1);
    EXPECT_FALSE(e.exited());
    // Only one screen is left now, so the same click ends the editor instead.
    e.mouse('e', 4, 23);
    e.mouse('f', 4, 23);
    EXPECT_TRUE(e.exited());
}

TEST(Mouse, MovingAfterARightPressExtendsTheHighlight) {
    Editor e;
    fill_numbered(10);
    e.keys("");
    e.mouse('e', 2, 1);
    e.mouse('m', 4, 3);
    Window* wp = ed.current_window;
    EXPECT_EQ(wp->marks[10].line, nth_line(wp->buffer, 2));
    EXPECT_EQ(wp->marks[10].offset, 2);
    EXPECT_EQ(wp->marks[11].line, nth_line(wp->buffer, 4));
    EXPECT_EQ(wp->marks[11].offset, 4);
    // Row 2 lies between the two marks, so it is highlighted from its first column.
    EXPECT_TRUE(e.terminal().cell(2, 0).reverse);

    settings.hilight = 16;
    e.mouse('e', 1, 5);
    e.mouse('m', 3, 6);
    EXPECT_EQ(wp->marks[11].line, nth_line(wp->buffer, 4));
}

} // namespace
