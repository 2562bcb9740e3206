// The message line writer and the pop-up list.
#include <gtest/gtest.h>

#include "display/message.hpp"
#include "display/terminal.hpp"
#include "support/display_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(Message, DirectivesAndTheTrackedColumn) {
    Editor e;
    message_write("Arg: %d", -12);
    EXPECT_EQ(e.row(23), "Arg: -12");
    EXPECT_EQ(disp.term_col, 8);
    struct {
        std::string shown;
        std::string expect;
    } cases[] = {
        {(message_write("%%Can not insert string"), last_message), "%Can not insert string"},
        {(message_write("%o %x %D", 8, 255, 0), last_message), "10 FF 0"},
        {(message_write("%f|%f", 1234, 5), last_message), "12.34|0.05"},
        {(message_write("[%s]%", "name"), last_message), "[name]"},
        {(message_write("%x", -26), last_message), "-1A"},
    };
    for (auto& c : cases) EXPECT_EQ(c.shown, c.expect);
}

TEST(Message, DiscmdSilencesAllButForcedMessages) {
    Editor e;
    message_write("before");
    settings.discmd = false;
    message_write("hidden");
    EXPECT_EQ(last_message, "before");
    EXPECT_EQ(e.row(23), "before");
    message_force("forced");
    EXPECT_EQ(e.row(23), "forced");
    message_abort("%%Out of memory");
    EXPECT_EQ(e.row(23), "%Out of memory");
    EXPECT_FALSE(settings.discmd);
}

TEST(Message, LongMessageIsCutOnScreenButKept) {
    Editor e(24, 20);
    message_write("%s", "0123456789abcdefghijklmnop");
    EXPECT_EQ(e.row(23), "0123456789abcdefghi"); // up to column cols - 2
    EXPECT_EQ(last_message, "0123456789abcdefghijklmnop");
    std::string long_text(300, 'q');
    message_write("%s!", long_text.c_str());
    EXPECT_EQ(last_message, long_text + "!");
}

TEST(Message, ControlCharactersNeverReachTheTerminalRaw) {
    Editor e;
    message_write("%s", "a\x1b[2Jb");
    EXPECT_EQ(e.row(23), "a^[[2Jb");
}

// A 100-line list on a 25-row terminal with mode lines: 23 lines a page.
class PopUpTest : public ::testing::Test {
  protected:
    Editor e{25, 80};
    Buffer* list = find_buffer("[List]", true, BF_INVISIBLE);
    void SetUp() override {
        fill_numbered(3);
        redisplay();
        for (int i = 1; i <= 100; ++i) buffer_append_line(list, "item " + std::to_string(i));
    }
};

TEST_F(PopUpTest, PagesAndHandsBackTheEndingKey) {
    e.terminal().feed(" x");
    ASSERT_EQ(pop_up_buffer(list), TRUE);
    // The second page was shown, then "x" ended the list.
    EXPECT_EQ(e.row(0), "item 24");
    EXPECT_EQ(e.row(22), "item 46");
    EXPECT_EQ(e.row(23).substr(0, 4), "===="); // the window's mode line stays
    EXPECT_EQ(e.row(24), "--- more ---");
    EXPECT_EQ(list->flags & BF_CHANGED, 0);
    e.type("y"); // the "x" runs as the next command, before the "y"
    EXPECT_EQ(e.text(), "xyline 1\nline 2\nline 3");
    EXPECT_EQ(e.row(0), "xyline 1"); // and the windows come back
    EXPECT_TRUE(mouse_moves_enabled);
}

TEST_F(PopUpTest, LastShortPageKeepsThePreviousLinesBelowIt) {
    e.terminal().feed("    q"); // 4 pages of 23, then 9 lines: 100 items and the rule
    ASSERT_EQ(pop_up_buffer(list), TRUE);
    EXPECT_EQ(e.row(0), "item 93");
    EXPECT_EQ(e.row(7), "item 100");
    EXPECT_EQ(e.row(8), std::string(42, '-'));
    EXPECT_EQ(e.row(9), "item 79");
    // The rule was shown, not kept: the buffer is as it was.
    EXPECT_EQ(e.text_of("[List]").substr(e.text_of("[List]").size() - 8), "item 100");
}

TEST_F(PopUpTest, WithoutPopwaitNothingWaits) {
    settings.popwait = false;
    e.terminal().feed("z");
    ASSERT_EQ(pop_up_buffer(list), TRUE);
    EXPECT_TRUE(e.terminal().typeahead()); // the key is still there
    e.run();
    EXPECT_EQ(e.row(0), "zline 1");
}

} // namespace
