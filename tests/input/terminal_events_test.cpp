// Terminal events among the keys: a resize or a return from a stop is
// followed wherever keys are read, and never reaches a command, an answer
// or a keyboard macro as a key.
#include <gtest/gtest.h>

#include <string>

#include "core/editor.hpp"
#include "display/terminal.hpp"
#include "support/editor_fixture.hpp"

namespace {

const std::string resized{'\0', static_cast<char>(TERMINAL_EVENT_FLAGS), TERMINAL_RESIZED};
const std::string continued{'\0', static_cast<char>(TERMINAL_EVENT_FLAGS), TERMINAL_CONTINUED};

// The row that shows the window's mode line, or -1.
int mode_line_row(const Editor& e) {
    for (int r = 0; r <= term->last_row; ++r)
        if (e.row(r).find("Quorvex") != std::string::npos) return r;
    return -1;
}

TEST(TerminalEvents, ResizeRefitsTheScreenBetweenCommands) {
    Editor e;
    e.type("before");
    e.terminal().resize(30, 100);
    e.type(" after");
    EXPECT_EQ(e.text(), "before after");
    EXPECT_EQ(term->last_row, 29);
    EXPECT_EQ(term->cols, 100);
    EXPECT_EQ(mode_line_row(e), 28);
    EXPECT_EQ(e.row(28).size(), 100u);
    e.terminal().resize(12, 60);
    e.type("!");
    EXPECT_EQ(mode_line_row(e), 10);
    EXPECT_EQ(e.row(10).size(), 60u);
    EXPECT_EQ(e.row(0), "before after!");
}

// The answer to a prompt, a key with flags and an argument typed around a
// resize arrive whole.
TEST(TerminalEvents, ResizeInsideAPromptOrAKeyLeavesTheKeysAlone) {
    Editor e;
    e.type("one two three");
    e.keys("M-<");
    e.type("\x13tw" + resized + "o\x1b"); // ^S "two" ESC
    EXPECT_EQ(e.offset(), 7);
    EXPECT_EQ(term->cols, 80);
    e.type(std::string("\x1b", 1) + resized + "<"); // ESC, resize, < : M-<
    EXPECT_EQ(e.offset(), 0);
    e.type("\x15" + resized + "3x"); // ^U 3 x
    EXPECT_EQ(e.text(), "xxxone two three");
}

TEST(TerminalEvents, AKeyboardMacroKeepsNoEvent) {
    Editor e;
    e.keys("^X(");
    e.type("a" + resized + continued + "b");
    e.keys("^X) ^XE");
    EXPECT_EQ(e.text(), "abab");
}

// A long operation asks for the abort key between its steps: an event met
// there is followed at once, and what follows it is still seen.
TEST(TerminalEvents, TheAbortKeyTestFollowsEventsAndReadsOn) {
    Editor e;
    struct {
        std::string input;
        bool aborts;
        int next;
    } cases[] = {
        {resized + "\x07", true, -1},
        {resized + "q", false, 'q'},
        {continued + resized, false, -1},
        {std::string("\0\x08P", 3), false, 0}, // a cursor key waits whole
    };
    for (const auto& c : cases) {
        e.terminal().feed(c.input);
        EXPECT_EQ(abort_key_typed(), c.aborts) << c.input;
        if (c.next > 0) {
            EXPECT_EQ(term_get_char(), c.next) << c.input;
        }
        if (c.next == 0) {
            EXPECT_EQ(term_get_char(), 0);
            EXPECT_EQ(term_get_char(), 8);
            EXPECT_EQ(term_get_char(), 'P');
        }
        while (!input_used_up()) term_get_char();
    }
}

} // namespace
