// The buffer interpreter: directives, labels, loops, procedures with
// parameters and frames, failure reports and the nesting bound.
#include <gtest/gtest.h>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/window.hpp"
#include "support/editor_fixture.hpp"
#include "support/macro_helpers.hpp"

namespace {

// Runs small command-language programs against a test Editor and checks the status, variables,
// messages and buffer text they leave. run_macro runs its text as a buffer, named [test-macro] in
// reports, while execute_command_line runs a single line. Two case tables cover directives that
// work and directives that are reported as failures; the procedure tests mostly store a procedure
// as a bracketed buffer and then call it. var gives ERROR for a variable that is not set, which is
// how a test shows that a line did not run.
struct DirectiveCase {
    const char* name;
    const char* macro;
    const char* expected; // value of %out afterwards
};

TEST(Directives, ControlFlow) {
    // In the nested case the skipped inner !if owns the first !else and !endif, so execution
    // resumes only at the outer !else: a, e, f. A label matches when it begins with the wanted
    // name: !goto loop stops at *loop2, appends A and returns, giving sA. Directive words may
    // carry extra letters, so !iffy skips and !endiffy ends the skipping.
    const DirectiveCase cases[] = {
        {"nested false if",
         "set %out a\n!if FALSE\n!if TRUE\nset %out b\n!else\nset %out c\n!endif\nset %out d\n"
         "!else\nset %out &cat %out e\n!endif\nset %out &cat %out f",
         "aef"},
        {"true branch skips else", "set %out x\n!if 1\nset %out y\n!else\nset %out z\n!endif", "y"},
        {"false while skips nested loops",
         "set %out 0\n!while FALSE\n!while TRUE\nset %out bad\n!endwhile\n!endwhile\nset %out &cat "
         "%out k",
         "0k"},
        {"counting loop",
         "set %i 0\nset %out \"\"\n!while &less %i 3\nset %out &cat %out %i\nset %i &add %i 1\n"
         "!endwhile",
         "012"},
        {"break inside if leaves the loop",
         "set %i 0\n!while TRUE\nset %i &add %i 1\n!if &equal %i 4\n!break\n!endif\n!endwhile\n"
         "set %out %i",
         "4"},
        {"goto skips lines", "set %out 1\n!goto skip\nset %out 2\n*skip\nset %out &cat %out 3",
         "13"},
        {"label prefix finds the first match",
         "set %out s\n!goto loop\n*loop2\nset %out &cat %out A\n!return\n*loop\nset %out &cat %out "
         "B",
         "sA"},
        {"goto ignored while skipping", "set %out a\n!if FALSE\n!goto nowhere\n!endif\nset %out b",
         "b"},
        {"directive words matched by prefix",
         "set %out a\n!iffy FALSE\nset %out b\n!endiffy\n!returned", "a"},
        {"force ignores failure", "set %out a\n!force nosuch-command\nset %out &cat %out b", "ab"},
        {"comments and blank lines", "; a comment\n\n   ; indented comment\nset %out c", "c"},
    };
    for (const DirectiveCase& c : cases) {
        Editor e;
        EXPECT_EQ(run_macro(c.macro), TRUE) << c.name;
        EXPECT_EQ(var("%out"), c.expected) << c.name;
    }
}

struct FailureCase {
    const char* macro;
    // Compared in full, so the line number matters. Lines count from 1, and an unclosed !while is
    // reported at its own line, not at the end of the buffer.
    const char* message;
};

TEST(Directives, MalformedBuffersAreReportedAndFail) {
    const FailureCase cases[] = {
        {"!while TRUE\nset %a 1",
         "\n%%!WHILE with no matching !ENDWHILE in < [test-macro]> at line 1"},
        {"set %a 1\n!break", "\n%%!BREAK outside of any !WHILE loop in < [test-macro]> at line 2"},
        {"!endwhile", "\n%%!ENDWHILE with no preceding !WHILE in < [test-macro]> at line 1"},
        {"set %a 1\n!frobnicate", "\n%%Unknown Directive in < [test-macro]> at line 2"},
        {"!goto nowhere", "\n%%No such label in < [test-macro]> at line 1"},
        {"set %a 1\n  !goto here\n  *here", "\n%%No such label in < [test-macro]> at line 2"},
        {"no-such-command 1 2", "\n%%Macro Failed in < [test-macro]> at line 1"},
        {"!if &add 1\nset %a 1\n!endif\n!goto x", "\n%%No such label in < [test-macro]> at line 4"},
    };
    for (const FailureCase& c : cases) {
        Editor e;
        EXPECT_EQ(run_macro(c.macro), FALSE) << c.macro;
        EXPECT_EQ(e.message(), c.message) << c.macro;
        EXPECT_TRUE(ed.pause_pending) << c.macro;
    }
}

TEST(Directives, ReturnSetsRvalAndEndsTheBuffer) {
    Editor e;
    EXPECT_EQ(run_macro("!return abc\nset %a 1"), TRUE);
    EXPECT_EQ(var("$rval"), "abc");
    EXPECT_EQ(var("%a"), "ERROR");
    EXPECT_EQ(run_macro("!return"), TRUE);
    EXPECT_EQ(var("$rval"), "");
}

TEST(Directives, UnevaluableConditionEndsTheBufferWithTrue) {
    Editor e;
    e.terminal().feed("\a"); // the @ prompt is aborted
    // TRUE together with an unset %b means the whole buffer ended at the !if; skipping only its
    // body would have gone on to set %b.
    EXPECT_EQ(run_macro("!if @prompt\nset %a 1\n!endif\nset %b 2"), TRUE);
    EXPECT_EQ(var("%b"), "ERROR");
}

TEST(Directives, HugeLineFailsCleanly) {
    Editor e;
    std::string line = "set %x " + std::string(100000, 'y');
    EXPECT_EQ(run_macro(line), TRUE);
    // The value is cut to 127 characters, and the rest of the 100000 is dropped without failing
    // the set.
    EXPECT_EQ(var("%x"), std::string(127, 'y'));
    EXPECT_EQ(run_macro(std::string(100000, '!')), FALSE);
}

TEST(CommandLines, NumericPrefixFromLiteralOrVariable) {
    Editor e;
    e.type("abcdefgh");
    e.keys("^A");
    EXPECT_EQ(execute_command_line("3 forward-character"), TRUE);
    EXPECT_EQ(e.offset(), 3);
    set_variable_by_name("%n", "2");
    EXPECT_EQ(execute_command_line("%n forward-character"), TRUE);
    EXPECT_EQ(e.offset(), 5);
    // A leading minus is not read as a count: -2 is looked up as a command name, hence the
    // message.
    EXPECT_EQ(execute_command_line("-2 forward-character"), FALSE);
    EXPECT_EQ(e.message(), "[No such function]");
    EXPECT_EQ(var("$status"), "TRUE"); // the unknown name ran nothing
}

TEST(Procedures, ParametersFromTheCommandLineAndFromTheUser) {
    Editor e;
    ASSERT_EQ(run_macro("store-procedure pair %a %b ; comment\n"
                        "  set %out &cat %a %b\n"
                        "!endm"),
              TRUE);
    Buffer* bp = find_buffer("[pair]", false, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(bp->param_count, 2);
    EXPECT_EQ(e.text_of("[pair]"), "set %out &cat %a %b"); // leading blanks dropped
    EXPECT_EQ(execute_command_line("pair 1 2"), TRUE);
    EXPECT_EQ(var("%out"), "12");
    EXPECT_EQ(var("%a"), "ERROR"); // the frame is gone
    // From the keyboard the parameters are asked for.
    e.keys("M-^E pair RET x RET y RET");
    EXPECT_EQ(var("%out"), "xy");
    EXPECT_NE(std::find(e.messages().begin(), e.messages().end(), "Argument: "),
              e.messages().end());
}

TEST(Procedures, StoringSkipsCommentsAndRunsNothing) {
    Editor e;
    ASSERT_EQ(run_macro("store-procedure p\n; not stored\nset %ran yes\n!if TRUE\n!endif\n!endm\n"
                        "set %after 1"),
              TRUE);
    EXPECT_EQ(var("%ran"), "ERROR");
    EXPECT_EQ(var("%after"), "1");
    // !if and !endif are copied as text, not obeyed, while the comment line is dropped; !endm ends
    // the copying, so %after is set by the same run.
    EXPECT_EQ(e.text_of("[p]"), "set %ran yes\n!if TRUE\n!endif");
    EXPECT_EQ(execute_command_line("p"), TRUE);
    EXPECT_EQ(var("%ran"), "yes");
    // A definition without its !endm ends with the buffer that began it.
    EXPECT_EQ(run_macro("store-procedure open\nset %stored 1"), TRUE);
    // Were storing still on, this line would be added to [open] and %next would stay unset.
    EXPECT_EQ(run_macro("set %next 2"), TRUE);
    EXPECT_EQ(var("%next"), "2");
    EXPECT_EQ(e.text_of("[open]"), "set %stored 1");
    EXPECT_EQ(execute_command_line("store-procedure"), FALSE);
    EXPECT_EQ(execute_command_line("execute-procedure nosuch"), FALSE);
    EXPECT_EQ(e.message(), "No such procedure");
}

TEST(Procedures, FrameSizedByParametersAndLocals) {
    Editor e;
    ASSERT_EQ(run_macro("store-procedure f %a %b\n"
                        "local %x\n"
                        "set %x 1\n"
                        "!force local %y\n"
                        "!endm"),
              TRUE);
    // The frame holds three names: %a, %b and the %x of the plain local line. The local behind
    // !force adds no slot, so %y finds no room and gives the message; !force lets the procedure
    // still return TRUE.
    EXPECT_EQ(execute_command_line("f 1 2"), TRUE);
    EXPECT_EQ(e.message(), "%No such variable as '%y'");
    EXPECT_EQ(var("%x"), "ERROR");
    // Outside a procedure local declares a global.
    EXPECT_EQ(execute_command_line("local %z"), TRUE);
    EXPECT_EQ(var("%z"), "");
}

TEST(Procedures, CallReturnsRvalAndKeepsTheCallersLine) {
    Editor e;
    run_macro("store-procedure twice %v\n!return &times %v 2\n!endm");
    // twice takes one parameter, so it uses 21 and returns 42; the outer &add must then still find
    // the 1 on the caller's line, giving 43. Losing the caller's read position during the call
    // would break this.
    EXPECT_EQ(execute_command_line("set %r &add &call twice 21 1"), TRUE);
    EXPECT_EQ(var("%r"), "43");
}

TEST(Procedures, FailingLineBecomesThePointWithItsNumber) {
    Editor e;
    Buffer* bp = find_buffer("steps", true, 0);
    for (const char* l : {"set %a 1", "set %b 2", "no-such-thing", "set %c 3"})
        buffer_append_line(bp, l);
    // Show the buffer in the window so that its point is visible.
    e.keys("^XB steps RET");
    ASSERT_EQ(ed.current_buffer, bp);
    e.keys("M-^X execute-buffer SPC steps RET");
    auto& log = e.messages();
    EXPECT_NE(std::find(log.begin(), log.end(), "\n%%Macro Failed in < steps> at line 3"),
              log.end());
    EXPECT_EQ(e.message(), "\n--- Press any key to Continue ---");
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(var("%c"), "ERROR");
}

TEST(Procedures, EndlessRecursionStopsWithAMessage) {
    Editor e;
    run_macro("store-procedure loop\nloop\n!endm");
    EXPECT_EQ(execute_command_line("loop"), FALSE);
    bool nested = false;
    for (const std::string& m : e.messages())
        nested |= m == "%Procedures nested too deeply in < [loop]>";
    EXPECT_TRUE(nested);
    // Each level entered must be left again on the failing path too; a count above zero would mark
    // the buffer as still running.
    EXPECT_EQ(find_buffer("[loop]", false, 0)->exec_count, 0);
}

TEST(Procedures, AMacroThatEmptiesItsOwnBufferKeepsRunning) {
    Editor e;
    Buffer* bp = find_buffer("main", false, 0);
    // Deleting the line end at the point joins the next line into the
    // first one, freeing the line the interpreter runs next.
    buffer_append_line(bp, "set $curchar 65");
    buffer_append_line(bp, "set %b 2");
    ed.current_window->dot.line = bp->first_line();
    // At the line end the character under the point is the newline, which 65, the letter A,
    // replaces.
    ed.current_window->dot.offset = bp->first_line()->used();
    EXPECT_EQ(execute_command_line("execute-buffer main"), TRUE);
    EXPECT_EQ(var("%b"), "2");
    EXPECT_EQ(e.text(), "set $curchar 65Aset %b 2");
}

TEST(Procedures, ExecuteNamedCommandFromALine) {
    Editor e;
    e.type("abc");
    // Typing left the point at 3, so offset 0 shows that the command named on the line was run.
    EXPECT_EQ(execute_command_line("execute-named-command beginning-of-line"), TRUE);
    EXPECT_EQ(e.offset(), 0);
    EXPECT_EQ(execute_command_line("execute-named-command nothing-like-it"), FALSE);
    EXPECT_EQ(e.message(), "[No such function]");
}

} // namespace
