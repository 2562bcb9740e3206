// The cached point column must always equal the column worked out from the
// line start, whatever was edited since it was remembered.
#include <gtest/gtest.h>

#include <string>

#include "core/line.hpp"
#include "display/column_cache.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"
#include "input/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

int fresh_column() {
    const Window* wp = ed.current_window;
    return column_of(wp->dot_line, wp->dot_offset);
}

struct ColumnCase {
    const char* name;
    const char* text; // typed first, the point ends after it
    const char* keys; // then these, asking for the column after each step
};

TEST(ColumnCache, FollowsEveryEdit) {
    const ColumnCase cases[] = {
        {"typing tabs and controls", "ab\tc", "^Q ^A x ^I y"},
        {"insert before the checkpoint", "abcdef", "^A ^I ^E"},
        {"delete before the checkpoint", "a\tbcdef", "^A ^D ^E"},
        {"backward delete at the end", "abc\t", "^H ^H z"},
        {"high bytes before the point", "ab\xc3\xa9\xe2\x82\xac", "x ^B ^B y"},
        {"moving back and forth", "a\tb\tc", "^B ^B ^F ^A ^E"},
        {"other line", "one\ttwo", "^M ^I ^P ^E"},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.type(c.text);
        EXPECT_EQ(point_column(ed.current_window), fresh_column());
        std::string keys = c.keys;
        size_t at = 0;
        while (at < keys.size()) {
            size_t end = keys.find(' ', at);
            if (end == std::string::npos) end = keys.size();
            e.keys(keys.substr(at, end - at));
            EXPECT_EQ(point_column(ed.current_window), fresh_column()) << "after " << keys.substr(at, end - at);
            at = end + 1;
        }
    }
}

TEST(ColumnCache, TabWidthChangeIsSeen) {
    Editor e;
    e.type("\t\tx");
    int before = point_column(ed.current_window);
    settings.hardtab = 4;
    EXPECT_EQ(point_column(ed.current_window), fresh_column());
    EXPECT_NE(point_column(ed.current_window), before);
}

TEST(ColumnCache, CursorAtTheEndOfALongLineWhileTyping) {
    Editor e;
    e.type(std::string(5000, 'w') + "\t");
    e.type("abc");
    EXPECT_EQ(point_column(ed.current_window), fresh_column());
}

} // namespace
