// replace-string and query-replace-string.
#include <algorithm>

#include "core/editor.hpp"
#include "core/undo.hpp"
#include "search/search.hpp"
#include "search/search_fixture.hpp"

namespace {

struct ReplaceCase {
    const char* name;
    const char* text;
    int modes;
    const char* keys;
    const char* result;
    const char* message;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class Replace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, TextAndMessage) {
    const ReplaceCase& c = GetParam();
    Editor e;
    set_text(c.text);
    e.buffer()->modes |= c.modes;
    e.keys(c.keys);
    EXPECT_EQ(e.text(), c.result);
    EXPECT_EQ(e.message(), c.message);
}

constexpr int M = MD_MAGIC;

INSTANTIATE_TEST_SUITE_P(
    Cases, Replace,
    testing::Values(
        ReplaceCase{"inserted_text_not_searched", "aaa", 0, "M-R a ESC aa ESC", "aaaaaa",
                    "3 substitutions"},
        ReplaceCase{"count_limits", "a a a", 0, "ESC 2 M-R a ESC b ESC", "b b a",
                    "2 substitutions"},
        ReplaceCase{"count_zero", "a a", 0, "ESC 0 M-R a ESC b ESC", "a a", "0 substitutions"},
        ReplaceCase{"negative_count", "a a", 0, "ESC - 1 M-R", "a a", "Arg: -1"},
        ReplaceCase{"empty_replacement_deletes", "xaxa", 0, "M-R a ESC ESC", "xx",
                    "2 substitutions"},
        ReplaceCase{"group_and_match", "aab", M, "M-R \\(a*\\)b ESC [\\1]& ESC", "[aa]aab",
                    "1 substitutions"},
        ReplaceCase{"escaped_ampersand_and_zero", "abc", M, "M-R b ESC \\&\\0 ESC", "a&0c",
                    "1 substitutions"},
        ReplaceCase{"ampersand_literal_outside_magic", "abc", 0, "M-R b ESC & ESC", "a&c",
                    "1 substitutions"},
        ReplaceCase{"group_swap", "k=v", M, "M-R \\([a-z]\\)=\\([a-z]\\) ESC \\2=\\1 ESC", "v=k",
                    "1 substitutions"},
        ReplaceCase{"across_line_end", "ab\ncd", 0, "M-R b RET c ESC - ESC", "a-d",
                    "1 substitutions"},
        ReplaceCase{"line_end_on_last_line", "ab\nab", 0, "M-R b RET ESC X ESC", "aXaX",
                    "2 substitutions"},
        ReplaceCase{"empty_match_stops", "abc", M, "M-R x* ESC y ESC", "yabc",
                    "Empty string replaced, stopping."},
        ReplaceCase{"view_mode", "abc", MD_VIEW, "M-R", "abc", "[Key illegal in VIEW mode]"},
        ReplaceCase{"query_yes_no", "a a a", 0, "M-^R a ESC b ESC y n y", "b a b",
                    "2 substitutions"},
        ReplaceCase{"query_count_counts_no", "a a a", 0, "ESC 2 M-^R a ESC b ESC n n", "a a a",
                    "0 substitutions"},
        ReplaceCase{"query_last", "a a a", 0, "M-^R a ESC b ESC n l", "a b a", "1 substitutions"},
        ReplaceCase{"query_do_rest", "a a a", 0, "M-^R a ESC b ESC n !", "a b b",
                    "2 substitutions"},
        ReplaceCase{"query_abort", "a a a", 0, "M-^R a ESC b ESC y ^G", "b a a", "Aborted!"},
        ReplaceCase{"query_undo_asks_again", "a a", 0, "M-^R a ESC b ESC y u n y", "a b",
                    "1 substitutions"},
        ReplaceCase{"query_help_then_answer", "a", 0, "M-^R a ESC b ESC ? y", "b",
                    "1 substitutions"},
        // A class that takes the last line's end: the match reaching the end
        // of the buffer is the last one (the loop used to run for ever).
        ReplaceCase{"class_takes_last_line_end", "a", M, "M-R [^b] ESC x ESC", "xx",
                    "2 substitutions"},
        ReplaceCase{"class_takes_last_line_end_two_lines", "a\nc", M, "M-R [^b] ESC x ESC", "xxxx",
                    "4 substitutions"},
        ReplaceCase{"query_class_takes_last_line_end", "a", M, "M-^R [^b] ESC x ESC y y", "xx",
                    "2 substitutions"},
        ReplaceCase{"query_class_do_rest", "ab", M, "M-^R [^b] ESC x ESC !", "xbx",
                    "2 substitutions"},
        ReplaceCase{"query_function_key_is_one_answer", "aa", 0, "M-^R a ESC b ESC FNN y n", "ba",
                    "1 substitutions"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replace, SecondUndoBeepsAndAsksAgain) {
    Editor e;
    set_text("a a");
    e.keys("M-^R a ESC b ESC y u u n y");
    EXPECT_EQ(e.terminal().beeps(), 1);
    EXPECT_EQ(e.text(), "a b");
    EXPECT_EQ(e.message(), "1 substitutions");
}

TEST(Replace, DotReturnsToStartOfStartLine) {
    Editor e;
    set_text("xa a\na", 1, 1);
    e.keys("M-^R a ESC b ESC y y .");
    EXPECT_EQ(e.text(), "xb b\na");
    EXPECT_EQ(e.message(), "Aborted!");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 0);
}

TEST(Replace, DotWithoutReplacementOnStartLineKeepsOffset) {
    Editor e;
    set_text("xy\na a", 1, 1);
    e.keys("M-^R a ESC b ESC y .");
    EXPECT_EQ(e.text(), "xy\nb a");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 1);
}

TEST(Replace, QuestionShowsVisibleTextsWithCuts) {
    Editor e;
    set_text(std::string(80, 'a') + "\tz");
    e.buffer()->modes |= MD_MAGIC;
    e.keys("M-^R a+.z ESC [&] ESC");
    // The match is cut at column 64; the expanded replacement at 120.
    auto asked = [&](const std::string& q) {
        return std::find(e.messages().begin(), e.messages().end(), q) != e.messages().end();
    };
    EXPECT_TRUE(
        asked("Replace '" + std::string(55, 'a') + "$' with '[" + std::string(46, 'a') + "$'? "));
    set_text("a\tz");
    e.keys("^N ^A M-^R a.z ESC x ESC");
    EXPECT_TRUE(asked("Replace 'a^Iz' with 'x'? "));
}

TEST(Replace, EachQueriedReplacementIsItsOwnUndoStep) {
    Editor e;
    set_text("a a a");
    e.keys("M-^R a ESC b ESC y y y");
    EXPECT_EQ(e.text(), "b b b");
    // Newest first: each replacement's entries end at a command boundary.
    int boundaries = 0, changes_since = 0;
    for (UndoEntry* up = e.buffer()->undo_list; up; up = up->next) {
        if (up->type == UNDO_CMND) {
            if (changes_since > 0) ++boundaries;
            changes_since = 0;
        } else {
            ++changes_since;
        }
    }
    EXPECT_EQ(boundaries, 3);
}

TEST(Replace, EmptyReplacementAnswerKeepsPrevious) {
    Editor e;
    set_text("a a");
    e.keys("ESC 1 M-R a ESC b ESC");
    e.keys("M-R ESC ESC");
    EXPECT_EQ(e.text(), "b b");
    EXPECT_EQ(replace_pattern(), "b");
}

} // namespace
