// replace-string and query-replace-string.
#include <algorithm>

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

} // namespace
