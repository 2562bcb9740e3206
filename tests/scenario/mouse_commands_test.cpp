// Mouse commands through the real bindings: clicks place the point, drags
// resize windows and copy regions, corner clicks make and remove screens.
#include <gtest/gtest.h>

#include <string>

#include "core/editor.hpp"
#include "display/window.hpp"
#include "support/editor_fixture.hpp"

namespace {

void click(Editor& e, int col, int row) {
    e.mouse('a', col, row);
    e.mouse('b', col, row);
}

void right_click(Editor& e, int col, int row) {
    e.mouse('e', col, row);
    e.mouse('f', col, row);
}

TEST(ScenarioMouse, LeftClickPlacesPoint) {
    struct Case {
        int col, row, line, offset;
    };
    const Case cases[] = {
        {8, 0, 1, 2},                 // the character after a tab
        {7, 0, 1, 1},                 // on the tab itself
        {11, 0, 1, 4},                // after a control character shown as ^A
        {12, 0, 1, 5}, {40, 0, 1, 6}, // right of the line's end
        {1, 1, 2, 1},  {3, 9, 2, 3},  // below the buffer's end: the point stays
    };
    for (const Case& c : cases) {
        Editor e;
        e.type("a\tbc");
        e.keys("^Q ^A d RET xyz");
        click(e, c.col, c.row);
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.offset(), c.offset);
    }
}

TEST(ScenarioMouse, ClickSelectsWindowAndDragsModeLine) {
    Editor e;
    e.type("one\rtwo\rthree");
    e.keys("^X2");
    Window* upper = ed.window_list;
    ASSERT_NE(upper->next, nullptr);
    int mode_row = upper->top_row + upper->rows;
    click(e, 2, mode_row + 2); // the lower window
    EXPECT_EQ(ed.current_window, upper->next);
    click(e, 2, mode_row); // a mode line only selects its window
    EXPECT_EQ(ed.current_window, upper);
    int rows = upper->rows;
    e.mouse('a', 5, mode_row);
    e.mouse('b', 5, mode_row - 2);
    EXPECT_EQ(upper->rows, rows - 2);
    e.mouse('a', 5, mode_row - 2);
    e.mouse('b', 5, mode_row + 1);
    EXPECT_EQ(upper->rows, rows + 1);
}

TEST(ScenarioMouse, RightButtonCopiesPastesAndKills) {
    {
        Editor e;
        e.type("hello world\rsecond");
        e.mouse('e', 1, 0);
        e.mouse('f', 5, 0); // drag: copy "ello"
        EXPECT_EQ(e.text(), "hello world\nsecond");
        right_click(e, 5, 1); // click: paste at the click
        EXPECT_EQ(e.text(), "hello world\nseconellod");
        e.keys("^_"); // a mouse edit undoes like any other command
        EXPECT_EQ(e.text(), "hello world\nsecond");
    }
    // a second right press where the last release was kills the region
    Editor k;
    k.type("hello world");
    k.mouse('e', 1, 0);
    k.mouse('f', 5, 0);
    k.mouse('e', 5, 0);
    EXPECT_EQ(k.text(), "h world");
    k.keys("^E ^Y");
    EXPECT_EQ(k.text(), "h worldello");
    k.keys("^_ ^_");
    EXPECT_EQ(k.text(), "hello world");
}

TEST(ScenarioMouse, CornerMakesScreensAndBottomRowDeletes) {
    {
        Editor e;
        right_click(e, 0, 0);
        EXPECT_NE(e.message().find("SCREEN0"), std::string::npos) << e.message();
        right_click(e, 0, 0);
        EXPECT_NE(e.message().find("SCREEN1"), std::string::npos) << e.message();
        right_click(e, 4, 23);
        EXPECT_FALSE(e.exited());
    }
    Editor one;
    right_click(one, 4, 23);
    EXPECT_TRUE(one.exited());
}

TEST(ScenarioMouse, MoveAfterRightPressFollowsHighlight) {
    {
        Editor e;
        e.type("hello world");
        e.keys("M-X set RET $hilight RET 10 RET");
        e.mouse('e', 1, 0);
        e.mouse('m', 4, 0);
        EXPECT_EQ(ed.current_window->marks[11].offset, 4);
        EXPECT_EQ(ed.current_window->marks[10].offset, 1);
    }
    Editor off;
    off.type("hello world");
    off.keys("M-X set RET $hilight RET 16 RET");
    off.mouse('e', 1, 0);
    off.mouse('m', 4, 0);
    EXPECT_EQ(ed.current_window->marks[11].line, nullptr);
}

} // namespace
