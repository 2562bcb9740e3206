// Searches through the real key bindings: where the point and the cursor
// end up, and what the prompts say.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/editor.hpp"
#include "support/edit_cases.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(ScenarioSearch, ForwardSearchLeavesPointAfterMatch) {
    Editor e;
    e.type("alpha beta\rgamma alpha\rdelta");
    // Typing leaves the point at the end of the text, so M-< comes first to put both matches ahead
    // of it. ESC ends the pattern.
    e.keys("M-< ^S alpha ESC");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 5);
    e.keys("^S ESC");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.offset(), 11);
}

// Two tests share this with different meanings: in one, keys holds only the answers and message
// may appear at any time; in the other, keys is the whole input and message must be the last one
// shown.
struct ReplaceCase {
    const char* keys;
    const char* text;
    const char* message;
};

// query-replace-string answers at each of three matches of "ab".
TEST(ScenarioSearch, QueryReplaceAnswers) {
    // SPC counts as yes, and L replaces the current match and then stops. An undo asks about the
    // restored match again, which is why "y u" needs three more n answers to get past all three
    // matches. Both ^G and the dot keep the replacements already made.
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
        // All messages are searched, not just the last, because in the "?" case another answer
        // follows the help text. The match is on a whole message, not a part of one.
        EXPECT_NE(std::find(e.messages().begin(), e.messages().end(), c.message),
                  e.messages().end())
            << c.keys << ": last message " << e.message();
    }
}

TEST(ScenarioSearch, ReplaceCountsAndRefusals) {
    // The count limits the matches visited, not the replacements made: with 2, two n answers end
    // the query with nothing replaced and the third match is never offered. A count of 0 still
    // reads both strings, while VIEW mode refuses the command before it asks for any.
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
        // Unlike the query test above, this needs the expected message to be the last one, so a
        // prompt appearing after "Arg: -1" or the VIEW refusal would fail the case.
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
        {"a second undo beeps and asks again",
         {"a a"},
         {{"M-^R a ESC b ESC y u u n y", "a b", 0, -1, "1 substitutions", nullptr, 1}}},
        {"dot without a replacement on the start line keeps the offset",
         {"xy\na a", 1, 1},
         {{"M-^R a ESC b ESC y .", "xy\nb a", 1, 1}}},
    });
}

} // namespace

namespace {

// replace-string and query-replace-string on one line of text: the text and
// the count they leave.
TEST(ScenarioSearch, ReplaceSessions) {
    // Each search goes on after the inserted text, so "aaa" gives three replacements, not an
    // endless run. In magic mode "&" is the whole match and "\1" the first group: "aab" becomes
    // "[aa]aab". The last line's end can match although no newline is stored in the text shown:
    // [^b] on "a\nc" takes a, the break, c and the final end, four in all. An empty match is
    // replaced once and then stops the command. If part of FNN were read as n, the y would fall on
    // the second "a" and leave "ab".
    run_sessions({
        {"inserted text not searched",
         {"aaa"},
         {{"M-R a ESC aa ESC", "aaaaaa", 0, -1, "3 substitutions"}}},
        {"count limits", {"a a a"}, {{"ESC 2 M-R a ESC b ESC", "b b a", 0, -1, "2 substitutions"}}},
        {"count zero", {"a a"}, {{"ESC 0 M-R a ESC b ESC", "a a", 0, -1, "0 substitutions"}}},
        {"negative count", {"a a"}, {{"ESC - 1 M-R", "a a", 0, -1, "Arg: -1"}}},
        {"empty replacement deletes",
         {"xaxa"},
         {{"M-R a ESC ESC", "xx", 0, -1, "2 substitutions"}}},
        {"group and match",
         {"aab", 1, 0, 0, 0, MD_MAGIC},
         {{"M-R \\(a*\\)b ESC [\\1]& ESC", "[aa]aab", 0, -1, "1 substitutions"}}},
        {"escaped ampersand and zero",
         {"abc", 1, 0, 0, 0, MD_MAGIC},
         {{"M-R b ESC \\&\\0 ESC", "a&0c", 0, -1, "1 substitutions"}}},
        {"ampersand literal outside magic",
         {"abc"},
         {{"M-R b ESC & ESC", "a&c", 0, -1, "1 substitutions"}}},
        {"group swap",
         {"k=v", 1, 0, 0, 0, MD_MAGIC},
         {{"M-R \\([a-z]\\)=\\([a-z]\\) ESC \\2=\\1 ESC", "v=k", 0, -1, "1 substitutions"}}},
        {"across line end",
         {"ab\ncd"},
         {{"M-R b RET c ESC - ESC", "a-d", 0, -1, "1 substitutions"}}},
        {"line end on last line",
         {"ab\nab"},
         {{"M-R b RET ESC X ESC", "aXaX", 0, -1, "2 substitutions"}}},
        {"empty match stops",
         {"abc", 1, 0, 0, 0, MD_MAGIC},
         {{"M-R x* ESC y ESC", "yabc", 0, -1, "Empty string replaced, stopping."}}},
        {"view mode",
         {"abc", 1, 0, 0, 0, MD_VIEW},
         {{"M-R", "abc", 0, -1, "[Key illegal in VIEW mode]"}}},
        {"query yes no",
         {"a a a"},
         {{"M-^R a ESC b ESC y n y", "b a b", 0, -1, "2 substitutions"}}},
        {"query count counts no",
         {"a a a"},
         {{"ESC 2 M-^R a ESC b ESC n n", "a a a", 0, -1, "0 substitutions"}}},
        {"query last", {"a a a"}, {{"M-^R a ESC b ESC n l", "a b a", 0, -1, "1 substitutions"}}},
        {"query do rest", {"a a a"}, {{"M-^R a ESC b ESC n !", "a b b", 0, -1, "2 substitutions"}}},
        {"query abort", {"a a a"}, {{"M-^R a ESC b ESC y ^G", "b a a", 0, -1, "Aborted!"}}},
        {"query undo asks again",
         {"a a"},
         {{"M-^R a ESC b ESC y u n y", "a b", 0, -1, "1 substitutions"}}},
        {"query help then answer",
         {"a"},
         {{"M-^R a ESC b ESC ? y", "b", 0, -1, "1 substitutions"}}},
        // A class that takes the last line's end: the match reaching the end
        // of the buffer is the last one (the loop used to run for ever).
        {"class takes last line end",
         {"a", 1, 0, 0, 0, MD_MAGIC},
         {{"M-R [^b] ESC x ESC", "xx", 0, -1, "2 substitutions"}}},
        {"class takes last line end two lines",
         {"a\nc", 1, 0, 0, 0, MD_MAGIC},
         {{"M-R [^b] ESC x ESC", "xxxx", 0, -1, "4 substitutions"}}},
        {"query class takes last line end",
         {"a", 1, 0, 0, 0, MD_MAGIC},
         {{"M-^R [^b] ESC x ESC y y", "xx", 0, -1, "2 substitutions"}}},
        {"query class do rest",
         {"ab", 1, 0, 0, 0, MD_MAGIC},
         {{"M-^R [^b] ESC x ESC !", "xbx", 0, -1, "2 substitutions"}}},
        {"query function key is one answer",
         {"aa"},
         {{"M-^R a ESC b ESC FNN y n", "ba", 0, -1, "1 substitutions"}}},
    });
}

} // namespace
