// Alt keys on terminals that send ESC and the letter: an unbound M- key
// runs the A- binding of the same letter; a bound one keeps its own.
#include <gtest/gtest.h>

#include "command/command_decls.hpp"
#include "input/bindings.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(AltStandIn, UnboundMetaKeyRunsTheAltBinding) {
    Editor e;
    e.type("one two one two");
    e.keys("M-< ^S one ESC"); // search-forward sets the pattern
    EXPECT_EQ(e.offset(), 3);
    e.keys("ESC s"); // M-S, what Alt+S sends: hunt-forward (A-S)
    EXPECT_EQ(e.offset(), 11);
    e.keys("A-R"); // the terminal's own Alt encoding still gives A- keys
    EXPECT_EQ(e.offset(), 8);
    e.keys("A-s"); // CSI u and modifyOtherKeys report the character typed
    EXPECT_EQ(e.offset(), 11);
}

TEST(AltStandIn, DescribeKeySaysWhichKeyRuns) {
    struct {
        const char* script;
        const char* message;
    } cases[] = {{"^X? ESC s", ": describe-key M-S hunt-forward (as A-S)"},
                 {"^X? ESC f", ": describe-key M-F next-word"}, // bound: no stand-in
                 {"^X? ESC r", ": describe-key M-R replace-string"},
                 {"^X? A-S", ": describe-key A-S hunt-forward"},
                 {"^X? A-s", ": describe-key A-s hunt-forward (as A-S)"},
                 {"^X? A-x", ": describe-key A-x Not Bound"},
                 {"^X? ESC j", ": describe-key M-J Not Bound"}};
    for (const auto& c : cases) {
        Editor e;
        e.keys(c.script);
        EXPECT_EQ(e.message(), c.message) << c.script;
    }
}

TEST(AltStandIn, BindingTheMetaKeyTakesOver) {
    Editor e;
    store_binding(text_to_key("M-S"), KB_COMMAND, next_line_command, nullptr);
    e.type("ab\rcd");
    e.keys("M-< ESC s");
    EXPECT_EQ(e.line(), 2);
}

} // namespace
