// replace-string and query-replace-string.
#include <algorithm>
#include <cctype>
#include <string>

#include "core/editor.hpp"
#include "core/undo.hpp"
#include "search/search.hpp"
#include "support/buffer_setup.hpp"

namespace {

TEST(Replace, QuestionShowsVisibleTextsWithCuts) {
    Editor e;
    load_text(std::string(80, 'a') + "\tz");
    e.buffer()->modes |= MD_MAGIC;
    e.keys("M-^R a+.z ESC [&] ESC");
    // The match is cut at column 64; the expanded replacement at 120.
    auto asked = [&](const std::string& q) {
        return std::find(e.messages().begin(), e.messages().end(), q) != e.messages().end();
    };
    EXPECT_TRUE(
        asked("Replace '" + std::string(55, 'a') + "$' with '[" + std::string(46, 'a') + "$'? "));
    load_text("a\tz");
    e.keys("^N ^A M-^R a.z ESC x ESC");
    EXPECT_TRUE(asked("Replace 'a^Iz' with 'x'? "));
}

TEST(Replace, EachQueriedReplacementIsItsOwnUndoStep) {
    Editor e;
    load_text("a a a");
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
    load_text("a a");
    e.keys("ESC 1 M-R a ESC b ESC");
    e.keys("M-R ESC ESC");
    EXPECT_EQ(e.text(), "b b");
    EXPECT_EQ(replace_pattern(), "b");
}

// The replacement made by hand: matches without regard to case, left to
// right, none overlapping, each line on its own.
std::string replaced_by_hand(const std::string& text, const std::string& from,
                             const std::string& to, int& count) {
    auto upper = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    };
    const std::string hay = upper(text), needle = upper(from);
    std::string out;
    size_t at = 0;
    count = 0;
    for (size_t found; (found = hay.find(needle, at)) != std::string::npos;
         at = found + from.size()) {
        out += text.substr(at, found - at) + to;
        ++count;
    }
    return out + text.substr(at);
}

std::string repeated(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

struct ManyMatches {
    const char* name;
    std::string text, from, to;
};

// Lines that match many times (more than a block of starts), matches that
// end a line, candidates that overlap, a replacement that holds the
// pattern, and a pattern with no letters: the text, the count, and one
// undo that takes it all back.
TEST(Replace, LinesThatMatchManyTimesAndOneUndoTakesItBack) {
    const ManyMatches cases[] = {
        {"adjacent", repeated("ab", 40) + "\nx" + repeated("ab", 17) + "\nab", "ab", "Q"},
        {"at line ends", repeated("some text Needle\n", 30) + "NEEDLE", "needle", "pin"},
        {"overlapping candidates", repeated("aaaaa\n", 5) + repeated("a", 37), "aa", "b"},
        {"replacement holds the pattern", repeated("ab ", 20) + "\nab", "ab", "abab"},
        {"first match in a line's last starts", repeated(repeated("x", 32) + "Ab" + "xxxxx\n", 3),
         "ab", "Q"},
        {"no letters", repeated("a----b-\n", 8) + repeated("-", 33), "--", "+"},
    };
    for (const ManyMatches& c : cases) {
        Editor e;
        load_text(c.text);
        e.keys("M-R " + c.from + " ESC " + c.to + " ESC");
        int count = 0;
        EXPECT_EQ(e.text(), replaced_by_hand(c.text, c.from, c.to, count)) << c.name;
        EXPECT_EQ(e.message(), std::to_string(count) + " substitutions") << c.name;
        e.keys("^_");
        EXPECT_EQ(e.text(), c.text) << c.name;
    }
}

} // namespace
