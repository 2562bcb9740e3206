// The command loop: numeric arguments, prefixes, self-insert and leaving.
#include <gtest/gtest.h>

#include <algorithm>

#include "command/commands.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "core/undo.hpp"
#include "display/window.hpp"
#include "input/bindings.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Scripted keys go through the command loop to record_args, a probe that keeps the last argument
// pair and counts its calls in these three globals. A test binds the probe to a key, sends the
// script and reads the globals. They outlive an Editor, so calls has to be zeroed before each use,
// by probe_forward or by hand. The later tests check leaving, pasting and the message row through
// the fixture.
int last_f, last_n, calls;
int record_args(int f, int n) {
    last_f = f;
    last_n = n;
    ++calls;
    return TRUE;
}

// Binds ^F to a probe that records the arguments it receives.
void probe_forward() {
    calls = 0;
    store_binding(ctrl('F'), KB_COMMAND, record_args, nullptr);
}

// f tells whether an argument was given and n is its value; without one the command gets FALSE and
// 1.
struct ArgCase {
    const char* script;
    int f, n;
};

class NumericArgument : public ::testing::TestWithParam<ArgCase> {};

TEST_P(NumericArgument, ReachesTheCommand) {
    Editor e;
    probe_forward();
    e.keys(GetParam().script);
    // Checked first, because last_f and last_n are not reset and could still hold the values of an
    // earlier case.
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(last_f, GetParam().f);
    EXPECT_EQ(last_n, GetParam().n);
}

// Each ^U multiplies by four, giving 4 and then 16, until digits replace that value. A lone minus
// differs by prefix: -1 after ^U, but 0 after ESC.
INSTANTIATE_TEST_SUITE_P(
    Loop, NumericArgument,
    ::testing::Values(ArgCase{"^F", FALSE, 1}, ArgCase{"ESC 5 0 ^F", TRUE, 50},
                      ArgCase{"^U ^F", TRUE, 4}, ArgCase{"^U ^U ^F", TRUE, 16},
                      ArgCase{"^U 3 ^F", TRUE, 3}, ArgCase{"^U - ^F", TRUE, -1},
                      ArgCase{"^U - 2 ^F", TRUE, -2}, ArgCase{"ESC - ^F", TRUE, 0},
                      ArgCase{"ESC - 7 ^F", TRUE, -7}, ArgCase{"^U 1 2 ^F", TRUE, 12}));

TEST(Loop, MetaDigitsShowTheArgumentAsItGrows) {
    Editor e;
    e.type("0123456789012345678901234567890123456789012345678901234567890");
    e.keys("^A");
    // Earlier messages are left out by position, so only those shown while the argument is typed
    // are compared.
    size_t before = e.messages().size();
    e.keys("ESC 5 0 ^F");
    std::vector<std::string> seen(e.messages().begin() + static_cast<long>(before),
                                  e.messages().end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Arg: 5", "Arg: 50"}));
    EXPECT_EQ(e.offset(), 50);
}

TEST(Loop, MetaMinusAloneShowsArgWithoutValue) {
    Editor e;
    e.keys("ESC - ^F");
    EXPECT_EQ(e.messages().back(), "Arg:");
}

TEST(Loop, UnboundMetaKeyIsFoldedToUpperCaseAndReported) {
    Editor e;
    // With M-X unbound, the x must neither run a command nor fall through as typed text.
    ASSERT_TRUE(unbind_key_code(text_to_key("M-X")));
    e.keys("ESC x");
    EXPECT_EQ(e.message(), "[Key not bound]");
    EXPECT_EQ(e.text(), "");
}

TEST(Loop, MetaLetterReachesTheUpperCaseBinding) {
    Editor e;
    calls = 0;
    store_binding(text_to_key("M-A"), KB_COMMAND, record_args, nullptr);
    e.keys("ESC a");
    e.keys("M-a");
    EXPECT_EQ(calls, 2);
}

TEST(Loop, ExitWithArgumentEndsWithThatStatus) {
    Editor e;
    e.keys("ESC 7 ^X^C");
    EXPECT_TRUE(e.exited());
    EXPECT_EQ(e.exit_status(), 7);
}

TEST(Loop, ExitAsksWhenBuffersChangedAndNoKeepsEditing) {
    Editor e;
    e.type("text");
    e.keys("^X^C n");
    EXPECT_FALSE(e.exited());
    e.keys("^X^C y");
    EXPECT_TRUE(e.exited());
    EXPECT_EQ(e.exit_status(), 0);
}

int veto_exit(int, int) {
    // The loop ends only if this bit is still set after the exit hook has run, so clearing it
    // cancels the exit.
    settings.gflags &= ~GFLAG_EXITING;
    return TRUE;
}

TEST(Loop, ExitHookClearingTheExitBitKeepsTheEditorRunning) {
    Editor e;
    hooks.exithook = {0, KB_COMMAND, veto_exit, nullptr};
    e.keys("^X^C");
    EXPECT_FALSE(e.exited());
    e.type("still here");
    EXPECT_EQ(e.text(), "still here");
}

TEST(Loop, PrefixKeepsTheFlagsOfTheCommandBeforeIt) {
    Editor e;
    ed.last_command_flags = 0;
    calls = 0;
    store_binding(text_to_key("^XQ"), KB_COMMAND, record_args, nullptr);
    // The argument has to survive the prefix: ^X is read between the 5 and the q, and the command
    // still receives 5. The q is folded to reach ^XQ.
    e.keys("^U 5 ^X q");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last_f, TRUE);
    EXPECT_EQ(last_n, 5);
}

} // namespace

namespace {

TEST(Paste, TextGoesInLiterallyAsOneUndoStep) {
    Editor e;
    // C mode, wrap and a fill column of 5 would all alter typed text. The paste must come out as
    // if none were set.
    ed.current_buffer->modes |= MD_CMODE | MD_WRAP;
    settings.fillcol = 5;
    // Both line ends are covered: "\r\n" and a lone "\r" each become one line break.
    std::string paste = Editor::encode(K_SPEC | '[') + "if (x) {\r\n\tfoo bar baz qux\r}\n#x" +
                        Editor::encode(K_SPEC | ']');
    e.type(paste);
    EXPECT_EQ(e.text(), "if (x) {\n\tfoo bar baz qux\n}\n#x");
    // The newest record is one inserted string with the command mark right behind it, so a single
    // undo takes back the whole paste.
    EXPECT_EQ(ed.current_buffer->undo_list->type, UNDO_ISTR);
    EXPECT_EQ(ed.current_buffer->undo_list->next->type, UNDO_CMND);
}

TEST(Paste, AnUnfinishedPasteStopsAtTheEndOfInput) {
    Editor e;
    // The closing key never comes, so the paste must end when the input runs out and keep what it
    // has read.
    e.type(Editor::encode(K_SPEC | '[') + "abc");
    EXPECT_EQ(e.text(), "abc");
}

} // namespace

namespace {

TEST(Loop, AMessageRightAfterTheEraseOfTheLastOneShows) {
    Editor e;
    e.keys("^G");
    ASSERT_EQ(e.row(23), "[Aborted]");
    // The key erases the old message and the same text is then written again. It must be drawn
    // although it equals the last one.
    e.keys("^G");
    EXPECT_EQ(e.row(23), "[Aborted]");
    EXPECT_EQ(e.row(0), "");
}

} // namespace

namespace {

TEST(Loop, MetaXAsksForACommandAfterAColon) {
    Editor e;
    e.keys("^G");
    e.keys("ESC x forward-character RET");
    // The whole history is searched, because the name typed after the colon has replaced the bare
    // prompt by now.
    EXPECT_NE(std::find(e.messages().begin(), e.messages().end(), ": "), e.messages().end());
}

} // namespace
