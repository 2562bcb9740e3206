// Keyboard macros: recording under every key reader, playback with a count,
// the abort key and the size of the store.
#include <gtest/gtest.h>

#include "command/command_decls.hpp"
#include "core/editor.hpp"
#include "display/message.hpp"
#include "input/kbd_macro.hpp"
#include "input/prompt.hpp"
#include "support/editor_fixture.hpp"

namespace {

// The tests record keys into the single keyboard macro and play it back, through the command loop
// or by calling the commands directly. Recorded keys also do their normal work, so expected texts
// hold the recording's own effect plus the replays. Recording must be closed before playback, and
// playback must end by itself.
struct CountCase {
    const char* run;
    const char* text;
};

class ExecuteMacro : public ::testing::TestWithParam<CountCase> {};

TEST_P(ExecuteMacro, ReplaysTheCountedNumberOfTimes) {
    Editor e;
    e.keys("^X( ab ^X)");
    EXPECT_EQ(e.message(), "[End macro]");
    e.keys(GetParam().run);
    EXPECT_EQ(e.text(), GetParam().text);
    EXPECT_FALSE(keyboard_macro_playing());
    e.keys("^X(");
    EXPECT_EQ(e.message(), "[Start macro]") << "playback must have ended";
}

// Recording leaves one "ab", so a count of 3 gives four copies. Zero and negative counts play
// nothing back.
INSTANTIATE_TEST_SUITE_P(KeyboardMacro, ExecuteMacro,
                         ::testing::Values(CountCase{"^XE", "abab"},
                                           CountCase{"ESC 3 ^XE", "abababab"},
                                           CountCase{"ESC 0 ^XE", "ab"},
                                           CountCase{"ESC - 2 ^XE", "ab"}));

TEST(KeyboardMacro, FullStoreStopsAt4095WithABeep) {
    Editor e;
    e.keys("^X(");
    int beeps = e.terminal().beeps();
    e.type(std::string(5000, 'a'));
    // One beep for all the surplus keys: recording stops at the first key that does not fit, so
    // ^X) finds no active macro.
    EXPECT_EQ(e.terminal().beeps(), beeps + 1);
    e.keys("^X)");
    EXPECT_EQ(e.message(), "%Macro not active");
    e.keys("^XE");
    // All 5000 typed characters went into the text, and the replay adds the NKBDM - 1 that were
    // stored.
    EXPECT_EQ(e.text().size(), static_cast<size_t>(5000 + NKBDM - 1));
}

TEST(KeyboardMacro, ReplaysAnAnswerIntoAFileNamePrompt) {
    Editor e;
    e.keys("^X(");
    e.terminal().feed("notes.txt\r");
    std::string answer;
    ASSERT_EQ(prompt_file_name("Find file", answer), TRUE);
    end_macro(FALSE, 1);
    ASSERT_EQ(execute_macro(FALSE, 1), TRUE);
    answer.clear();
    EXPECT_EQ(prompt_file_name("Find file", answer), TRUE);
    EXPECT_EQ(answer, "notes.txt");
    EXPECT_EQ(e.terminal().input_exhausted(), true);
}

TEST(KeyboardMacro, MouseEventsReplayWithTheirPositions) {
    Editor e;
    e.keys("^X(");
    e.mouse('m', 5, 7);
    e.keys("^X)");
    // Cleared so that 5 and 7 can only come from the replayed event.
    settings.xpos = settings.ypos = 0;
    e.keys("^XE");
    EXPECT_EQ(settings.xpos, 5);
    EXPECT_EQ(settings.ypos, 7);
}

TEST(KeyboardMacro, PlaybackLeavesLastkeyAlone) {
    Editor e;
    e.keys("^X( q ^X)");
    e.keys("z");
    e.keys("^XE");
    EXPECT_EQ(e.text(), "qzq");
    // The last key typed by hand was the E of ^XE; the replayed q must not overwrite it.
    EXPECT_EQ(settings.lastkey, 'E');
}

} // namespace
