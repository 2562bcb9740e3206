// The cached point column must always equal the column worked out from the
// line start, whatever was edited since it was remembered.
#include <gtest/gtest.h>

#include <string>

#include "core/editor.hpp"
#include "core/line.hpp"
#include "core/utf8.hpp"
#include "display/column_cache.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"
#include "support/editor_fixture.hpp"

namespace {

int point_column() {
    const Window* wp = ed.current_window;
    return line_column(wp->dot.line, wp->dot.offset);
}

int fresh_column() {
    const Window* wp = ed.current_window;
    return column_of(wp->dot.line, wp->dot.offset);
}

// Tabs, control characters and high bytes over a few thousand bytes.
std::string long_start() {
    std::string text;
    for (int i = 0; i < 300; ++i) text += i % 7 == 0 ? "a\tb\x01\xc3\xa9 " : "word ";
    return text;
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
        // A long start, so that the column comes from the line's marks.
        e.type(long_start() + c.text);
        EXPECT_EQ(point_column(), fresh_column());
        std::string keys = c.keys;
        size_t at = 0;
        while (at < keys.size()) {
            size_t end = keys.find(' ', at);
            if (end == std::string::npos) end = keys.size();
            e.keys(keys.substr(at, end - at));
            EXPECT_EQ(point_column(), fresh_column()) << "after " << keys.substr(at, end - at);
            at = end + 1;
        }
    }
}

TEST(ColumnCache, TabWidthChangeIsSeen) {
    Editor e;
    e.type("\t\tx");
    int before = point_column();
    settings.hardtab = 4;
    EXPECT_EQ(point_column(), fresh_column());
    EXPECT_NE(point_column(), before);
}

TEST(ColumnCache, LongRunWithoutAsciiStillCounts) {
    Editor e;
    std::string text;
    for (int i = 0; i < 1500; ++i) text += "\xe2\x82\xac";
    e.type(text + "x\t");
    EXPECT_EQ(point_column(), fresh_column());
    e.keys("^A ^I ^E");
    EXPECT_EQ(point_column(), fresh_column());
}

// A line scrolled sideways is drawn from a mark near the window's edge: the
// row must show what drawing it from its first byte shows.
TEST(ColumnCache, ScrolledLongLineShowsItsEnd) {
    Editor e(5, 40);
    std::string text = long_start();
    for (int i = 0; i < 40; ++i) text += "\tx" + std::to_string(i);
    e.type(text);
    std::string tail;
    for (int col = 0; unsigned char c : text) { // the expected cells of the line
        if (c == '\t') {
            do tail += ' ';
            while (++col % 8 != 0);
        } else if (c < 32) {
            tail += '^', tail += char(c ^ 0x40), col += 2;
        } else if (c >= 0x80) {
            tail += '?', ++col; // compared only where the text is plain
        } else {
            tail += char(c), ++col;
        }
    }
    std::string row = e.row(0);
    std::string shown = row.substr(row.find_first_not_of('$'));
    ASSERT_NE(shown.rfind("x39"), std::string::npos) << row;
    shown = shown.substr(0, shown.rfind("x39") + 3); // the text, not the marks after it
    EXPECT_EQ(tail.substr(tail.size() - shown.size()), shown) << row;
}

} // namespace

namespace {

// In UTF-8 mode a long line of multi-byte characters and wide glyphs gets
// the same columns from the cache as from counting from the line's start.
TEST(ColumnCacheUtf8, AgreesWithAFreshCount) {
    Editor e(24, 80, {"-i$utf8", "TRUE"});
    set_utf8_mode(true);
    std::string text;
    for (int i = 0; i < 800; ++i) text += i % 3 ? "\xc3\xa9" : (i % 5 ? "\xe6\x97\xa5" : "a\t");
    line_insert_string(text);
    Line* lp = ed.current_window->dot.line;
    for (int32_t off = 0; off <= lp->used(); ++off) {
        unsigned char b = static_cast<unsigned char>(off < lp->used() ? lp->text()[off] : 0);
        if ((b & 0xc0) == 0x80) continue; // not the start of a character
        ASSERT_EQ(line_column(lp, off), column_of(lp, off)) << "offset " << off;
    }
    set_utf8_mode(false);
}

} // namespace
