// Nothing a command throws ends the editor: the loop reports it on the
// message line, resets what the command left half done, and goes on.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "core/editor.hpp"
#include "core/undo.hpp"
#include "input/bindings.hpp"
#include "macro/exec_state.hpp"
#include "support/editor_fixture.hpp"

namespace {

int throws_logic_error(int, int) {
    undoing = true; // as if a replay was cut short
    ed.pending_prefix = K_META;
    mac.line_executing = true; // as if a macro line ran it
    mac.exec_depth = 3;
    throw std::out_of_range("basic_string::substr");
}
int throws_bad_alloc(int, int) {
    throw std::bad_alloc();
}
int throws_anything(int, int) {
    throw 42;
}

struct ThrowCase {
    CommandFn fn;
    const char* message;
};

class EscapingException : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(EscapingException, IsReportedAndTheLoopGoesOn) {
    Editor e;
    store_binding(ctrl('T'), KB_COMMAND, GetParam().fn, nullptr);
    e.keys("^T");
    EXPECT_EQ(e.message(), GetParam().message);
    EXPECT_FALSE(e.exited());
    EXPECT_FALSE(undoing);
    EXPECT_FALSE(mac.line_executing);
    EXPECT_EQ(mac.exec_depth, 0);
    e.type("ab");
    e.keys("^_"); // typing is recorded again, and undone
    EXPECT_EQ(e.text(), "");
}

INSTANTIATE_TEST_SUITE_P(, EscapingException,
                         ::testing::Values(ThrowCase{throws_logic_error,
                                                     "%Internal error: basic_string::substr"},
                                           ThrowCase{throws_bad_alloc, "%Out of memory"},
                                           ThrowCase{throws_anything, "%Internal error"}));

// Found by the macro fuzz target: a line feed rubbed out again by a
// backspace in a written message.
TEST(MessageWriter, RubbedOutLineFeedIsNoFault) {
    Editor e;
    e.type(Editor::encode_script("M-^X") + "write-message \"~l~b\"\r");
    EXPECT_FALSE(e.exited());
    e.type(Editor::encode_script("M-^X") + "write-message \"~lx~b~by\"\r");
    EXPECT_EQ(e.message(), "y");
    e.type("z");
    EXPECT_EQ(e.text(), "z");
}

} // namespace
