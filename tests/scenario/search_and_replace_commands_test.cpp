// Searches through the real key bindings: where the point and the cursor
// end up, and what the prompts say.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/edit_cases.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(ScenarioSearch, ForwardSearchLeavesPointAfterMatch) {
    Editor e;
    e.type("alpha beta\rgamma alpha\rdelta");
    e.keys("M-< ^S alpha ESC");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 5);
    e.keys("^S ESC");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.offset(), 11);
}

struct ReplaceCase {
    const char* keys;
    const char* text;
    const char* message;
};

// query-replace-string answers at each of three matches of "ab".
TEST(ScenarioSearch, QueryReplaceAnswers) {
    const ReplaceCase cases[] = {
        {"y y y", "X X X", "3 substitutions"},
        {"n y SPC", "ab X X", "2 substitutions"},
        {"y !", "X X X", "3 substitutions"},
        {"y L", "X X ab", "2 substitutions"},
        {"y u n n n", "ab ab ab", "0 substitutions"},
        {"y ^G", "X ab ab", "Aborted!"},
        {"y .", "X ab ab", "Aborted!"},
        {"y ? y", "X X ab",
         "(Y)es, (N)o, (!)Do rest, (U)ndo last, (^G)Abort, (.)Abort back, (?)Help: "},
    };
    for (const ReplaceCase& c : cases) {
        Editor e;
        e.type("ab ab ab");
        e.keys(std::string("M-< M-^R ab ESC X ESC ") + c.keys);
        EXPECT_EQ(e.text(), c.text) << c.keys;
        EXPECT_NE(std::find(e.messages().begin(), e.messages().end(), c.message),
                  e.messages().end())
            << c.keys << ": last message " << e.message();
    }
}

TEST(ScenarioSearch, ReplaceCountsAndRefusals) {
    const ReplaceCase cases[] = {
        {"M-< ESC 2 M-R ab ESC X ESC", "X X ab", "2 substitutions"},
        {"M-< ESC 0 M-R ab ESC X ESC", "ab ab ab", "0 substitutions"},
        {"M-< ESC 2 M-^R ab ESC X ESC n n", "ab ab ab", "0 substitutions"},
        {"M-< ESC - 1 M-R", "ab ab ab", "Arg: -1"}, // no prompt at all
        {"M-< ^XM VIEW RET M-R", "ab ab ab", "[Key illegal in VIEW mode]"},
    };
    for (const ReplaceCase& c : cases) {
        Editor e;
        e.type("ab ab ab");
        e.keys(c.keys);
        EXPECT_EQ(e.text(), c.text) << c.keys;
        EXPECT_EQ(e.message(), c.message) << c.keys;
    }
}

} // namespace

namespace {

TEST(ScenarioSearch, SessionsFromLoadedText) {
    run_sessions({
        {"a repeated hunt moves past an empty match",
         {"ab\ncd\nef", 1, 0, 0, 0, MD_MAGIC},
         {{"^S $ ESC", nullptr, 1, 2}, {"A-S", nullptr, 2}, {"A-R", nullptr, 1}}},
        {"dot returns to the start of the start line",
         {"xa a\na", 1, 1},
         {{"M-^R a ESC b ESC y y .", "xb b\na", 1, 0, "Aborted!"}}},
        {"dot without a replacement on the start line keeps the offset",
         {"xy\na a", 1, 1},
         {{"M-^R a ESC b ESC y .", "xy\nb a", 1, 1}}},
    });
}

} // namespace
