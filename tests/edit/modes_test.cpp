// Modes and colours set by name.
#include <gtest/gtest.h>

#include "display/update.hpp"
#include "edit/modes.hpp"
#include "files/files.hpp"
#include "support/buffer_setup.hpp"
#include "support/counting_terminal.hpp"

namespace {

// Runs the mode and colour commands with a reply given to their prompt, then reads the outcome
// straight from the shared state: the current buffer's modes, the current window's colours, the
// global modes in settings and the default colours in disp. Nearly every test starts from a new
// Editor and counts on modes of 0, foreground 7 and background 0 unless it sets something else. A
// name is tried both as a mode and as a colour, so the tests also check that the state a command
// should not touch stayed as it was.
struct ReplyCase {
    const char* reply;
    uint32_t modes; // the buffer's modes afterwards
    int fore, back; // the window's colours afterwards
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReplyCase. Without it a failing case would be printed as raw bytes instead of its reply.
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.reply;
}

class AddModeReply : public ::testing::TestWithParam<ReplyCase> {};

// The reply is upper-cased before lookup, but its first letter as typed
// picks foreground (upper) or background (lower) for a colour.
TEST_P(AddModeReply, SetsModeOrWindowColour) {
    Editor e;
    const ReplyCase& c = GetParam();
    EXPECT_EQ(answer(e, add_mode, c.reply), TRUE);
    EXPECT_EQ(ed.current_buffer->modes, c.modes);
    EXPECT_EQ(ed.current_window->fore_color, c.fore);
    EXPECT_EQ(ed.current_window->back_color, c.back);
    // A colour set for the window must not reach the display defaults.
    EXPECT_EQ(disp.default_fore, 7);
    EXPECT_EQ(disp.default_back, 0);
}

// "Blue" and "blue" are both colour 4: the first gives 4 on 0, the second 7 on 4. GRAY and GREY
// are two colours, 8 and 7, not two spellings of one.
INSTANTIATE_TEST_SUITE_P(Modes, AddModeReply,
                         ::testing::Values(ReplyCase{"wrap", MD_WRAP, 7, 0},
                                           ReplyCase{"Wrap", MD_WRAP, 7, 0},
                                           ReplyCase{"abbrev", MD_ABBREV, 7, 0},
                                           ReplyCase{"blue", 0, 7, 4}, ReplyCase{"Blue", 0, 4, 0},
                                           ReplyCase{"lmagenta", 0, 7, 13},
                                           ReplyCase{"GRAY", 0, 8, 0}, ReplyCase{"grey", 0, 7, 7}));

TEST(Modes, GlobalColoursAreTheDefaultsNotTheWindows) {
    Editor e;
    CountingScope scope;
    // The two replies go to different halves, foreground 8 and then background 7, so the second
    // must leave the first in place.
    EXPECT_EQ(answer(e, add_global_mode, "GRAY"), TRUE);
    EXPECT_EQ(answer(e, add_global_mode, "grey"), TRUE);
    EXPECT_EQ(disp.default_fore, 8);
    EXPECT_EQ(disp.default_back, 7);
    // The terminal is told, for what it sends as its own default colours.
    EXPECT_EQ(scope.counter.default_fore, 8);
    EXPECT_EQ(scope.counter.default_back, 7);
    EXPECT_EQ(ed.current_window->fore_color, 7);
    EXPECT_EQ(ed.current_window->back_color, 0);
    // A colour name must not set a bit in the global modes.
    EXPECT_EQ(settings.gmode, 0u);
}

TEST(Modes, DeletingAColourSetsItToo) {
    Editor e;
    // The first letter picks the half just as it does when adding: "Red" sets foreground 1, "cyan"
    // sets background 6.
    EXPECT_EQ(answer(e, delete_mode, "Red"), TRUE);
    EXPECT_EQ(ed.current_window->fore_color, 1);
    EXPECT_EQ(answer(e, delete_global_mode, "cyan"), TRUE);
    EXPECT_EQ(disp.default_back, 6);
}

TEST(Modes, OverAndReplaceExcludeEachOther) {
    Editor e;
    // MD_WRAP is there to show that only the opposite mode is cleared and unrelated bits survive.
    ed.current_buffer->modes = MD_REP | MD_WRAP;
    EXPECT_EQ(answer(e, add_mode, "over"), TRUE);
    EXPECT_EQ(ed.current_buffer->modes, static_cast<uint32_t>(MD_OVER | MD_WRAP));
    settings.gmode = MD_OVER | MD_EXACT;
    EXPECT_EQ(answer(e, add_global_mode, "rep"), TRUE);
    EXPECT_EQ(settings.gmode, static_cast<uint32_t>(MD_REP | MD_EXACT));
    // The global change must not reach a buffer that already exists.
    EXPECT_EQ(ed.current_buffer->modes, static_cast<uint32_t>(MD_OVER | MD_WRAP));
}

TEST(Modes, DeleteClearsOnlyThatBit) {
    Editor e;
    ed.current_buffer->modes = MD_WRAP | MD_MAGIC;
    settings.gmode = MD_CMODE | MD_VIEW;
    EXPECT_EQ(answer(e, delete_mode, "magic"), TRUE);
    EXPECT_EQ(answer(e, delete_global_mode, "view"), TRUE);
    EXPECT_EQ(ed.current_buffer->modes, static_cast<uint32_t>(MD_WRAP));
    EXPECT_EQ(settings.gmode, static_cast<uint32_t>(MD_CMODE));
    // Deleting a mode that is not set changes nothing.
    EXPECT_EQ(answer(e, delete_mode, "over"), TRUE);
    // A command that toggled the bit would have switched MD_OVER on here.
    EXPECT_EQ(ed.current_buffer->modes, static_cast<uint32_t>(MD_WRAP));
}

TEST(Modes, UnknownNameIsRefusedAndChangesNothing) {
    Editor e;
    // A name must match in full: "wrapx" runs past a mode name and "wr" stops short of one.
    for (const char* reply : {"wrapx", "lightblue", "wr"}) {
        EXPECT_EQ(answer(e, add_mode, reply), FALSE) << reply;
        EXPECT_EQ(e.message(), "No such mode!");
    }
    EXPECT_EQ(ed.current_buffer->modes, 0u);
    EXPECT_EQ(ed.current_window->fore_color, 7);
    EXPECT_EQ(ed.current_window->back_color, 0);
}

TEST(Modes, AbortedPromptChangesNothing) {
    Editor e;
    // The last byte is ^G, which aborts the prompt after two letters have been typed. The status
    // is then ABORT, distinct from the FALSE of an unknown name.
    e.terminal().feed("wr\x07");
    EXPECT_EQ(add_mode(FALSE, 1), ABORT);
    EXPECT_EQ(ed.current_buffer->modes, 0u);
}

TEST(Modes, BufferModeChangeMarksModeLinesAndColourMarksTheWindow) {
    Editor e;
    e.keys("^XM wrap RET"); // through the binding and the display update
    ASSERT_EQ(ed.current_buffer->modes, static_cast<uint32_t>(MD_WRAP));
    // Clearing the flags first proves that the bit seen below was set by this command and not left
    // by an earlier one.
    ed.current_window->flags = 0;
    answer(e, add_mode, "exact");
    EXPECT_TRUE(ed.current_window->flags & UPD_MODE);
    ed.current_window->flags = 0;
    answer(e, add_mode, "green");
    EXPECT_TRUE(ed.current_window->flags & UPD_COLOR);
}

TEST(Modes, SpellShowsInTheBufferListAndNothingElseChanges) {
    Editor e;
    type_text("some text", 1, 4);
    EXPECT_EQ(answer(e, add_mode, "spell"), TRUE);
    EXPECT_EQ(ed.current_buffer->modes, static_cast<uint32_t>(MD_SPELL));
    EXPECT_EQ(e.text(), "some text");
    ASSERT_EQ(fill_buffer_list(false), TRUE);
    // The dots around the S matter as well: they show that no other mode is listed as set.
    EXPECT_NE(e.text_of("[Buffers]").find("..S........"), std::string::npos)
        << e.text_of("[Buffers]");
}

TEST(Modes, NameTables) {
    EXPECT_EQ(color_index("BLACK"), 0);
    EXPECT_EQ(color_index("GREY"), 7);
    EXPECT_EQ(color_index("GRAY"), 8);
    EXPECT_EQ(color_index("WHITE"), 15);
    // The tables hold upper-case names and the lookup is case-sensitive, which is why commands
    // must upper-case a reply first.
    EXPECT_EQ(color_index("white"), -1);
    EXPECT_EQ(color_index(""), -1);
    EXPECT_EQ(color_index("LRED"), 9);
    EXPECT_STREQ(color_name(13), "LMAGENTA");
    EXPECT_EQ(color_name(16), nullptr);
    EXPECT_EQ(mode_bit("ABBREV"), MD_ABBREV);
    EXPECT_EQ(mode_bit("CRYPT"), MD_CRYPT);
    EXPECT_EQ(mode_bit("ASAVE"), MD_ASAVE);
    EXPECT_STREQ(mode_name(4), "VIEW");
    EXPECT_EQ(mode_bit("REP"), MD_REP);
    // An unknown mode gives 0, meaning no bit, but an unknown colour gives -1, because 0 is BLACK.
    EXPECT_EQ(mode_bit(""), 0);
}

} // namespace
