// The macro debugger: which lines it shows and what its keys do.
#include <gtest/gtest.h>

#include "core/editor.hpp"
#include "support/editor_fixture.hpp"
#include "support/macro_helpers.hpp"

namespace {

// Keeps the messages that begin with <<< (a line about to run) or ((( (an assignment echo) and
// drops the rest, so tests can compare the debugger's stops in order. The second argument 0 makes
// rfind match at the start only.
std::vector<std::string> debug_lines(const Editor& e) {
    std::vector<std::string> shown;
    for (const std::string& m : e.messages())
        if (m.rfind("<<<", 0) == 0 || m.rfind("(((", 0) == 0) shown.push_back(m);
    return shown;
}

TEST(Debugger, ShowsLinesOutsideFalseBranchesAndAssignments) {
    Editor e;
    settings.debug = true;
    // The debugger takes a key at each stop, so the keys are queued before the macro runs. Twelve
    // spaces are more than the six stops need.
    e.terminal().feed(std::string(12, ' '));
    // Three lines are passed without a stop: the assignment in the false branch, the !else and the
    // comment.
    EXPECT_EQ(run_macro("!if FALSE\nset %a 1\n!else\nset %b 2\n!endif\n; note\nlocal %c"), TRUE);
    std::vector<std::string> expected = {
        "<<<[test-macro]:!if FALSE>>>", "<<<[test-macro]:set %b 2>>>", "(((%b <- 2)))",
        "<<<[test-macro]:!endif>>>",    "<<<[test-macro]:local %c>>>", "(((Locally declare %c)))",
    };
    EXPECT_EQ(debug_lines(e), expected);
}

TEST(Debugger, EscapeStopsAndAbortEnds) {
    {
        Editor e;
        settings.debug = true;
        // Escape at the first stop switches debugging off and lets the macro run to its end, hence
        // one shown line but both variables set.
        e.terminal().feed("\033");
        EXPECT_EQ(run_macro("set %a 1\nset %b 2"), TRUE);
        EXPECT_EQ(var("%b"), "2");
        EXPECT_EQ(var("$debug"), "FALSE");
        EXPECT_EQ(debug_lines(e).size(), 1u);
    }
    {
        Editor e;
        settings.debug = true;
        // The space runs the line and ^G answers the assignment's echo. By then %a already holds
        // 1, so the abort undoes nothing but fails the command and keeps the second line from
        // running.
        e.terminal().feed(" \a");
        EXPECT_EQ(run_macro("set %a 1\nset %b 2"), FALSE);
        EXPECT_EQ(var("%a"), "1");
        EXPECT_EQ(var("%b"), "ERROR");
        // The abort at the assignment's echo fails the set command.
        auto& log = e.messages();
        EXPECT_NE(std::find(log.begin(), log.end(), "[Macro aborted]"), log.end());
        EXPECT_EQ(e.message(), "\n%%Macro Failed in < [test-macro]> at line 1");
    }
    {
        Editor e;
        settings.debug = true;
        // Here ^G comes at the line itself, before it runs, so the final message reports the abort
        // and not a failed command.
        e.terminal().feed("\a");
        EXPECT_EQ(run_macro("set %a 1"), FALSE);
        EXPECT_EQ(e.message(), "\n[Macro aborted] in < [test-macro]> at line 1");
    }
}

TEST(Debugger, TrackExpressionLeadsEachLine) {
    Editor e;
    settings.debug = true;
    // The t key reads an expression up to the return, then the same line is shown again with its
    // value in front. %i is still unset and counts as 0, giving 1; after the assignment of 5 the
    // next line shows 6. The entry at index 2 is the assignment echo.
    e.terminal().feed("t&add %i 1\r" + std::string(6, ' '));
    EXPECT_EQ(run_macro("set %i 5\nset %j 1"), TRUE);
    std::vector<std::string> shown = debug_lines(e);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "<<<[test-macro]:set %i 5>>>");
    EXPECT_EQ(shown[1], "<<<[=1][test-macro]:set %i 5>>>");
    EXPECT_EQ(shown[3], "<<<[=6][test-macro]:set %j 1>>>");
}

TEST(Debugger, PassOverRunsACalledProcedureWithoutStopping) {
    Editor e;
    // The procedure is stored before debugging is switched on, so that its definition takes none
    // of the queued keys.
    run_macro("store-procedure inner\nset %x 1\nset %y 2\n!endm");
    settings.debug = true;
    // The s passes over the call, and the two spaces answer the line that sets %z and its echo.
    // Debugging is on again after the call, though neither line of inner was shown.
    e.terminal().feed("s  ");
    EXPECT_EQ(run_macro("inner\nset %z 3"), TRUE);
    std::vector<std::string> expected = {"<<<[test-macro]:inner>>>", "<<<[test-macro]:set %z 3>>>",
                                         "(((%z <- 3)))"};
    EXPECT_EQ(debug_lines(e), expected);
    EXPECT_EQ(var("$debug"), "TRUE");
    EXPECT_EQ(var("%y"), "2");
}

TEST(Debugger, HelpAndEvaluate) {
    Editor e;
    settings.debug = true;
    e.terminal().feed("?e&times 6 7\rx  ");
    EXPECT_EQ(run_macro("set %a 1"), TRUE);
    auto& log = e.messages();
    EXPECT_NE(
        std::find(log.begin(), log.end(),
                  "(e)val exp, (c/x)ommand, (t)rack exp, (^G)abort, <SP>exec, <META> stop debug"),
        log.end());
    // The result of the expression typed after e, 6 times 7, is logged in brackets.
    EXPECT_NE(std::find(log.begin(), log.end(), " = [42]"), log.end());
}

} // namespace
