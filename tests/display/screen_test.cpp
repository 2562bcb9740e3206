// Screens: finding, cycling, deleting, renaming and listing them, and the
// repaint of screens that overlap on the terminal.
#include <gtest/gtest.h>

#include "command/commands.hpp"
#include "core/invariants.hpp"
#include "display/message.hpp"
#include "display/screen.hpp"
#include "display/terminal.hpp"
#include "display/window.hpp"
#include "files/files.hpp"
#include "support/display_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Walks the linked list from its head, so the result shows list order as well as membership. Tests
// here rely on that order: the current screen is expected first.
std::vector<std::string> screen_names() {
    std::vector<std::string> names;
    for (Screen* sp = screen_list(); sp; sp = sp->next) names.push_back(sp->name);
    return names;
}

using Names = std::vector<std::string>;

TEST(Screen, FindScreenCreatesOrSwitches) {
    Editor e;
    fill_numbered(10);
    move_point_to(4, 2);
    e.keys("A-F TWO RET");
    EXPECT_EQ(e.message(), "[Switched to screen TWO]");
    EXPECT_EQ(screen_names(), (Names{"TWO", "MAIN"}));
    EXPECT_EQ(ed.current_buffer->name, "main");
    EXPECT_EQ(ed.current_window->dot.line, nth_line(ed.current_buffer, 4));
    EXPECT_EQ(ed.current_window->dot.offset, 2);
    EXPECT_EQ(ed.current_buffer->window_count, 2);
    e.keys("A-F MAIN RET");
    EXPECT_EQ(e.message(), "[Switched to screen MAIN]");
    EXPECT_EQ(screen_names(), (Names{"MAIN", "TWO"}));
    EXPECT_EQ(check_invariants(), "");
}

// The header line stands past the last text line, so a point there is at the end of the buffer.
// The new window must still be framed with text above the point: five lines fill rows 0 to 4 and
// the cursor lands on row 5.
TEST(Screen, NewScreenWithThePointAtTheEndShowsText) {
    Editor e;
    fill_numbered(5);
    ed.current_window->dot.line = ed.current_buffer->header_line;
    e.keys("A-F TWO RET");
    EXPECT_EQ(e.row(0), "line 1");
    EXPECT_EQ(disp.cursor_row, 5);
}

TEST(Screen, CycleVisitsEveryScreen) {
    Editor e;
    create_screen("B", ed.current_buffer);
    create_screen("C", ed.current_buffer);
    ed.current_screen->name = "A";
    std::vector<std::string> visited;
    for (int i = 0; i < 3; ++i) {
        e.keys("A-C");
        visited.push_back(ed.current_screen->name);
    }
    // This order fits a cycle that brings the last screen of the list to the front: A B C becomes
    // C A B, then B C A, then A B C. Three presses therefore end where they began.
    EXPECT_EQ(visited, (Names{"C", "B", "A"}));
}

TEST(Screen, SwitchKeepsEachScreensWindowsAndGeometry) {
    Editor e;
    fill_numbered(30);
    Screen* main_screen = ed.current_screen;
    split_current_window(FALSE, 1);
    Window* resume = ed.window_list->next;
    make_window_current(resume);
    Screen* small = create_screen("SMALL", ed.current_buffer);
    ASSERT_EQ(switch_screen(small, false), TRUE);
    // SMALL gets 10 rows, so its last row, counted from 0, is 9. MAIN must come back with its own
    // 23.
    change_screen_size(TRUE, 10);
    EXPECT_EQ(window_count_on_screen(), 1);
    ASSERT_EQ(switch_screen(main_screen, false), TRUE);
    EXPECT_EQ(term->last_row, 23);
    EXPECT_EQ(window_count_on_screen(), 2);
    // Compares pointers: the very window that was current before the switch must be resumed, not
    // just one showing the same buffer.
    EXPECT_EQ(ed.current_window, resume);
    ASSERT_EQ(switch_screen(small, false), TRUE);
    EXPECT_EQ(term->last_row, 9);
    EXPECT_EQ(check_invariants(), "");
}

TEST(Screen, DeleteScreenRefusalsAndCleanUp) {
    Editor e;
    Buffer* other = find_buffer("other", true, 0);
    Screen* gone = create_screen("GONE", ed.current_buffer);
    switch_screen(gone, false);
    switch_buffer(other);
    buffer_append_line(other, "a");
    buffer_append_line(other, "b");
    // Sets the point in the window only. Deleting GONE closes the last window on this buffer, and
    // the checks after the loop expect this position to have been saved in the buffer's own dot.
    ed.current_window->dot = {nth_line(other, 2), 1};
    cycle_screens(FALSE, 1); // back to MAIN
    ASSERT_EQ(ed.current_screen->name, "MAIN");
    // The order matters: both refusals must leave the two screens in place, and only the last case
    // removes one. An empty message means that the message is not checked.
    struct {
        const char* keys;
        const char* message;
        Names after;
    } cases[] = {{"A-D NONE RET", "[No such screen]", {"MAIN", "GONE"}},
                 {"A-D MAIN RET", "%Can't delete current screen", {"MAIN", "GONE"}},
                 {"A-D GONE RET", "", {"MAIN"}}};
    for (auto& c : cases) {
        last_message.clear();
        e.keys(c.keys);
        EXPECT_EQ(screen_names(), c.after) << c.keys;
        if (*c.message) {
            EXPECT_EQ(e.message(), c.message) << c.keys;
        }
    }
    EXPECT_EQ(other->window_count, 0);
    EXPECT_EQ(other->dot.line, nth_line(other, 2));
    EXPECT_EQ(other->dot.offset, 1);
    EXPECT_EQ(check_invariants(), "");
}

TEST(Screen, RenameRefusesANameInUse) {
    Editor e;
    create_screen("OTHER", ed.current_buffer);
    // MAIN is the current screen's own name, and even that counts as in use.
    e.keys("A-N MAIN RET");
    EXPECT_EQ(e.message(), "[Screen name already in use]");
    e.keys("A-N OTHER RET");
    EXPECT_EQ(e.message(), "[Screen name already in use]");
    e.keys("A-N FRESH RET");
    EXPECT_EQ(screen_names(), (Names{"FRESH", "OTHER"}));
}

TEST(Screen, ListCutsNamesAndWrapsBufferNames) {
    Editor e;
    settings.popflag = false;
    ed.current_screen->name = "A-very-long-screen-name";
    std::string long_name(30, 'b');
    Buffer* bp = find_buffer(long_name, true, 0);
    switch_buffer(bp);
    split_current_window(FALSE, 1);
    split_current_window(FALSE, 1); // three windows on the 30-character buffer
    ASSERT_EQ(list_screens(FALSE, 1), TRUE);
    std::string text = e.text_of("[Screens]");
    // The name column is 15 wide, so the name is cut to "A-very-long-scr" and the first buffer
    // name follows without a space. The buffer is listed once for each window: two names reach
    // column 15 + 30 + 1 + 30 = 76, a third would pass 80, so it goes to a new line indented by
    // 15.
    std::string expect = "Screen         Buffers\n"
                         "------         -------\n"
                         "A-very-long-sc"
                         "r" +
                         long_name + " " + long_name + "\n" + std::string(15, ' ');
    EXPECT_EQ(text.substr(0, expect.size()), expect);
}

TEST(Screen, OverlappingScreensRepaintBackToFront) {
    Editor e;
    fill_lines(22, [](int) { return std::string(70, 'm'); });
    Buffer* other = find_buffer("other", true, 0);
    Screen* small = create_screen("SMALL", ed.current_buffer);
    switch_screen(small, false);
    switch_buffer(other);
    for (int i = 0; i < 5; ++i) buffer_append_line(other, std::string(20, 's'));
    // The lines were appended after the buffer was shown, so the window's point is put on the
    // first of them explicitly.
    ed.current_window->dot.line = other->first_line();
    // After these four calls SMALL covers terminal rows 5 to 12 and columns 10 to 39. Its mode
    // line is its second-last row, which is terminal row 11.
    ASSERT_EQ(change_screen_size(TRUE, 8), TRUE);
    ASSERT_EQ(change_screen_width(TRUE, 30), TRUE);
    ASSERT_EQ(change_screen_row(TRUE, 5), TRUE);
    ASSERT_EQ(change_screen_column(TRUE, 10), TRUE);
    repaint_all_screens(ed.current_screen);
    EXPECT_EQ(ed.current_screen, small);
    // SMALL is on top: its rows start at terminal row 5, column 10.
    EXPECT_EQ(e.row(5), std::string(10, 'm') + std::string(20, 's') + std::string(10, ' ') +
                            std::string(30, 'm'));
    EXPECT_EQ(e.row(4), std::string(70, 'm'));
    EXPECT_EQ(e.row(11).substr(10, 12), "==== Quorvex"); // SMALL's mode line
    EXPECT_EQ(e.row(11).substr(0, 10), std::string(10, 'm'));
    EXPECT_EQ(e.row(20), std::string(70, 'm'));
    // With MAIN current it is drawn last and covers SMALL.
    cycle_screens(FALSE, 1);
    repaint_all_screens(ed.current_screen);
    EXPECT_EQ(ed.current_screen->name, "MAIN");
    EXPECT_EQ(e.row(5), std::string(70, 'm'));
    // Drawing SMALL needs an origin of row 5; once the repaint ends, the origin must be that of
    // the current screen again.
    EXPECT_EQ(term->row_origin, 0);
    EXPECT_EQ(check_invariants(), "");
}

// The old text is gone once a file is read over it: every window of the
// buffer, on this screen and on the others, starts again at the new first
// line without marks, and so does the buffer's saved point.
TEST(Screen, ReadingAFileRewindsTheBuffersWindowsOnEveryScreen) {
    Editor e;
    fill_numbered(30);
    move_point_to(20, 3);
    e.keys("M-.");
    e.keys("A-F TWO RET");
    // Kept so that this window can be checked while MAIN is current and TWO is off the terminal.
    Window* on_two = ed.current_window;
    move_point_to(25, 1);
    e.keys("M-.");
    e.keys("A-F MAIN RET");
    TempDir dir;
    dir.write("new", "first\nsecond\n");
    ASSERT_EQ(read_into_buffer(dir.file("new"), false), TRUE);
    Buffer* bp = ed.current_buffer;
    for (const Window* wp : {ed.current_window, on_two}) {
        EXPECT_EQ(wp->top_line, bp->first_line());
        EXPECT_EQ(wp->dot, (Position{bp->first_line(), 0}));
        // A null line means that the mark is unset; marks are dropped, not moved to the new text.
        for (const Position& mark : wp->marks) EXPECT_EQ(mark.line, nullptr);
    }
    EXPECT_EQ(bp->dot, (Position{bp->first_line(), 0}));
    EXPECT_EQ(check_invariants(), "");
    e.keys("A-F TWO RET");
    EXPECT_EQ(e.row(0), "first");
    EXPECT_EQ(e.line(), 1);
}

} // namespace
