// The mouse wheel scrolls the window under the mouse three lines; the point
// moves only when it would leave that window.
#include <gtest/gtest.h>

#include <string>

#include "core/editor.hpp"
#include "core/line.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"
#include "input/bindings.hpp"
#include "support/editor_fixture.hpp"

namespace {

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

int line_number(const Window* wp, const Line* target) {
    int n = 1;
    for (const Line* lp = wp->buffer->first_line(); lp != target; lp = lp->next()) ++n;
    return n;
}

class Wheel : public ::testing::Test {
  protected:
    TempDir dir;
    void SetUp() override { dir.write("f", numbered_lines(100)); }
};

TEST_F(Wheel, ScrollsThreeLinesAndKeepsThePointWhileItIsInView) {
    Editor e(24, 80, {dir.file("f")});
    e.keys("^N ^N ^N ^N ^N ^F ^F"); // line 6, offset 2
    e.mouse('D', 5, 10);            // wheel down over the only window
    EXPECT_EQ(e.row(0), "line 4");
    EXPECT_EQ(e.line(), 6);
    EXPECT_EQ(e.offset(), 2);
    e.mouse('D', 5, 10);
    e.mouse('D', 5, 10); // the point's line scrolled off the top
    EXPECT_EQ(e.row(0), "line 10");
    EXPECT_EQ(e.line(), 10);
    EXPECT_EQ(e.offset(), 2); // the column is kept
    e.mouse('U', 5, 10);
    EXPECT_EQ(e.row(0), "line 7");
    EXPECT_EQ(e.line(), 10);
}

TEST_F(Wheel, PointGoesToTheBottomRowWhenScrollingUpPastIt) {
    Editor e(24, 80, {dir.file("f")});
    e.keys("ESC 5 0 ^N"); // line 51, reframed
    const int top = line_number(ed.current_window, ed.current_window->top_line);
    for (int i = 0; i < 10; ++i) e.mouse('U', 0, 0);
    EXPECT_EQ(line_number(ed.current_window, ed.current_window->top_line), top - 30);
    EXPECT_EQ(e.line(), top - 30 + 21); // on the last text row of 22
}

TEST_F(Wheel, StopsAtBothEndsOfTheText) {
    Editor e(24, 80, {dir.file("f")});
    e.mouse('U', 0, 0);
    EXPECT_EQ(e.row(0), "line 1");
    for (int i = 0; i < 50; ++i) e.mouse('D', 0, 0);
    EXPECT_EQ(e.row(0), "line 100"); // the last line may reach the top row
    EXPECT_EQ(e.line(), 100);
}

TEST_F(Wheel, ScrollsTheWindowUnderTheMouseNotTheCurrentOne) {
    Editor e(24, 80, {dir.file("f")});
    e.keys("^X2"); // two windows of 10 rows: rows 0-9 and 11-20
    Window* top = ed.window_list;
    Window* bottom = top->next;
    ASSERT_EQ(ed.current_window, top);
    e.mouse('D', 0, 15);
    EXPECT_EQ(ed.current_window, top); // the wheel does not move the cursor
    EXPECT_EQ(line_number(bottom, bottom->top_line), 4);
    EXPECT_EQ(line_number(bottom, bottom->dot.line), 4);
    EXPECT_EQ(line_number(top, top->top_line), 1);
    EXPECT_EQ(e.row(11), "line 4");
}

TEST_F(Wheel, IsNoBindingUnlessTheUserMakesOne) {
    Editor e(24, 80, {dir.file("f")});
    EXPECT_EQ(find_binding(text_to_key("MSD")), nullptr);
    e.type(Editor::encode_script("^X?") + std::string("\0\x10\0\0D", 5));
    EXPECT_EQ(e.message(), ": describe-key MSD Not Bound (scrolls the window under the mouse)");
    store_binding(text_to_key("MSD"), KB_COMMAND, end_of_file, nullptr);
    e.mouse('D', 0, 0);
    EXPECT_EQ(e.line(), 101); // the user's binding runs instead
}

} // namespace
