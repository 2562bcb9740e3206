// Text beyond ASCII in UTF-8 mode: which characters are word characters,
// how letters change case, and the string functions counting characters.
// With the mode off everything stays byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "core/buffer.hpp"
#include "core/chars.hpp"
#include "core/unicode_tables.hpp"
#include "core/utf8.hpp"
#include "edit/modes.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"
#include "support/macro_helpers.hpp"

namespace {

const std::vector<std::string> UTF8_ON = {"-i$utf8", "TRUE"};
const std::vector<std::string> UTF8_OFF = {"-i$utf8", "FALSE"};

TEST(UnicodeTables, LettersDigitsAndCaseMappings) {
    struct {
        uint32_t cp;
        bool word;
        uint32_t upper, lower;
    } cases[] = {
        {0xe9, true, 0xc9, 0xe9},        // é
        {0xc9, true, 0xc9, 0xe9},        // É
        {0x20ac, false, 0x20ac, 0x20ac}, // €
        {0x2014, false, 0x2014, 0x2014}, // —
        {0xa0, false, 0xa0, 0xa0},       // no-break space
        {0x663, true, 0x663, 0x663},     // ٣, a digit
        {0x65e5, true, 0x65e5, 0x65e5},  // 日
        {0x3a3, true, 0x3a3, 0x3c3},     // Σ
        {0x101, true, 0x100, 0x101},     // ā: every second code point
        {0x100, true, 0x100, 0x101},        {0x1c5, true, 0x1c4, 0x1c6}, // ǅ, title case
        {0xdf, true, 0xdf, 0xdf},      // ß has no one-to-one upper case
        {0x131, true, 'I', 0x131},     // ı: the mapping leaves the two-byte range
        {0x2c65, true, 0x23a, 0x2c65}, // ⱥ: three bytes to two
        {0x1f600, false, 0x1f600, 0x1f600}, {0x10428, true, 0x10400, 0x10428}, // Deseret
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicode_is_word(c.cp), c.word) << std::hex << c.cp;
        EXPECT_EQ(unicode_upper(c.cp), c.upper) << std::hex << c.cp;
        EXPECT_EQ(unicode_lower(c.cp), c.lower) << std::hex << c.cp;
    }
}

TEST(UnicodeWords, WordBoundariesOfPatterns) {
    struct {
        std::string text;
        const char* pattern;
        int offset; // where the point ends, -1 when not found
    } cases[] = {
        {"a\xff b", "\\>", 1},
        {"\xe2\x82\xac"
         "abc",
         "\\<", 3},
        {"\xc3\xa9t\xc3\xa9 x", "\\>", 5},
        {"\xc3\xa9t\xc3\xa9x", "t\\>", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        Editor e(24, 80, UTF8_ON);
        fill(c.text);
        e.buffer()->modes |= MD_MAGIC;
        e.type(Editor::encode_script("^S") + c.pattern + "\x1b");
        if (c.offset < 0)
            EXPECT_EQ(e.message().rfind("Not found", 0), 0u) << e.message();
        else
            EXPECT_EQ(e.offset(), c.offset);
    }
}

TEST(UnicodeWords, WithTheModeOffEveryHighByteIsWhatTheTablesSay) {
    Editor e(24, 80, UTF8_OFF);
    fill("t\xc3\xa9 x");
    e.keys("M-X end-of-word RET");
    EXPECT_EQ(e.offset(), 1); // 0xC3 is no letter until the tables say so
    EXPECT_EQ(eval("&slower \"\xc3\" \"\xc3\""), "");
    e.keys("^A M-X end-of-word RET");
    EXPECT_EQ(e.offset(), 2);
}

struct FunctionCase {
    const char* expr;
    std::string utf8;  // with $utf8 TRUE
    std::string bytes; // with $utf8 FALSE
};

TEST(UnicodeStrings, FunctionsCountCharacters) {
    const FunctionCase cases[] = {
        {"&chr 233", "\xc3\xa9", "\xe9"},
        {"&chr 26085", "\xe6\x97\xa5", "\xe5"},
        {"&chr 128512", "\xf0\x9f\x98\x80", ""},
        {"&chr 65", "A", "A"},
        {"&ascii \"\xc3\xa9t\xc3\xa9\"", "233", "195"},
        {"&ascii \"\xff\"", "255", "255"},
        {"&length \"caf\xc3\xa9\"", "4", "5"},
        {"&length \"\xe6\x97\xa5\xff\"", "2", "4"},
        {"&left \"\xc3\xa9t\xc3\xa9\" 2", "\xc3\xa9t", "\xc3\xa9"},
        {"&right \"\xc3\xa9t\xc3\xa9\" 1", "\xc3\xa9", "\xa9"},
        {"&mid \"a\xc3\xa9\xe6\x97\xa5z\" 2 2", "\xc3\xa9\xe6\x97\xa5", "\xc3\xa9"},
        {"&mid \"a\xc3\xa9\" 9 1", "\xc3\xa9", "\xa9"},
        {"&reverse \"a\xc3\xa9\xe6\x97\xa5\"",
         "\xe6\x97\xa5\xc3\xa9"
         "a",
         "\xa5\x97\xe6\xa9\xc3"
         "a"},
        {"&sindex \"\xc3\xa9t\xc3\xa9\" \"t\"", "2", "3"},
        {"&sindex \"CAF\xc3\x89\" \"f\xc3\xa9\"", "3", "0"},
        {"&upper \"caf\xc3\xa9 \xc3\x9f\"", "CAF\xc3\x89 \xc3\x9f", "CAF\xc3\xa9 \xc3\x9f"},
        {"&lower \"\xce\xa3\xce\x9f\xce\xa6\xce\x8a\xce\x91 \xe2\xb1\xa5\"",
         "\xcf\x83\xce\xbf\xcf\x86\xce\xaf\xce\xb1 \xe2\xb1\xa5",
         "\xce\xa3\xce\x9f\xce\xa6\xce\x8a\xce\x91 \xe2\xb1\xa5"},
        {"&upper \"\xe2\xb1\xa5\"", "\xc8\xba", "\xe2\xb1\xa5"},
        {"&upper \"a\xff"
         "b\"",
         "A\xff"
         "B",
         "A\xff"
         "B"},
    };
    for (bool on : {true, false}) {
        Editor e(24, 80, on ? UTF8_ON : UTF8_OFF);
        for (const FunctionCase& c : cases)
            EXPECT_EQ(eval(c.expr), on ? c.utf8 : c.bytes) << c.expr << (on ? " utf8" : " bytes");
    }
}

TEST(UnicodeStrings, CurcharCopiesThroughChr) {
    Editor e(24, 80, UTF8_ON);
    fill("\xc3\xa9"
         "x");
    execute_command_line("set %c $curchar");
    e.keys("^E");
    execute_command_line("insert-string &chr %c");
    EXPECT_EQ(e.text(), "\xc3\xa9x\xc3\xa9");
}

struct CaseCase {
    const char* name;
    std::string text;
    const char* keys;
    std::string result;
    int offset;
};

TEST(UnicodeCase, CaseCommandsMapLettersBeyondAscii) {
    const CaseCase cases[] = {
        {"upper word", "caf\xc3\xa9 x", "ESC U", "CAF\xc3\x89 x", 5},
        {"lower word", "\xc3\x89T\xc3\x89 x", "ESC L", "\xc3\xa9t\xc3\xa9 x", 5},
        {"capitalize",
         "\xc3\xa9"
         "COLE x",
         "ESC C",
         "\xc3\x89"
         "cole x",
         6},
        {"greek, two words", "\xcf\x83\xce\xbf\xcf\x86 \xce\xb1", "ESC 2 ESC U",
         "\xce\xa3\xce\x9f\xce\xa6 \xce\x91", 9},
        {"shorter upper case", "\xe2\xb1\xa5x y", "ESC U",
         "\xc8\xba"
         "X y",
         3},
        {"stray byte stays",
         "a\xff"
         "b",
         "ESC U ESC U",
         "A\xff"
         "B",
         3},
        {"region upper, point at the end", "caf\xc3\xa9 \xe2\xb1\xa5", "M-. ^E ^X^U",
         "CAF\xc3\x89 \xc8\xba", 8},
        {"region lower, point at the start",
         "\xc8\xba\xc3\x89"
         "A",
         "^E M-. ^A ^X^L",
         "\xe2\xb1\xa5\xc3\xa9"
         "a",
         0},
    };
    for (const CaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(24, 80, UTF8_ON);
        fill(c.text);
        e.keys(c.keys);
        EXPECT_EQ(e.text(), c.result);
        EXPECT_EQ(e.offset(), c.offset);
        e.keys("^_");
        if (std::string(c.name).find("two") == std::string::npos &&
            std::string(c.name).find("stray") == std::string::npos) {
            EXPECT_EQ(e.text(), c.text) << "undo";
        }
    }
}

TEST(UnicodeCase, MarksFollowALengthChange) {
    Editor e(24, 80, UTF8_ON);
    fill("\xe2\xb1\xa5\xe2\xb1\xa5 end");
    e.keys("^E ESC 3 M-. ^A ESC U");
    EXPECT_EQ(e.text(), "\xc8\xba\xc8\xba end");
    EXPECT_EQ(ed.current_window->marks[3].offset, 8);
}

TEST(UnicodeCase, SearchesFoldLettersBeyondAscii) {
    struct {
        const char* name;
        std::string text;
        std::string keys; // typed bytes
        bool exact;
        int offset; // -1: not found
        std::string match;
    } cases[] = {
        {"forward", "x CAF\xc3\x89 y",
         "\x13"
         "caf\xc3\xa9\x1b",
         false, 7, "CAF\xc3\x89"},
        {"reverse", "caf\xc3\xa9 CAF\xc3\x89", "\x05\x12\xc3\xa9\x1b", false, 9, "\xc3\x89"},
        {"exact", "x CAF\xc3\x89 y",
         "\x13"
         "caf\xc3\xa9\x1b",
         true, -1, ""},
        {"length differs", "a \xc8\xba!", "\x13\xe2\xb1\xa5!\x1b", false, 5, "\xc8\xba!"},
        {"across a line end", "\xce\xa3\nx", "\x13\xcf\x83\x11\x0dX\x1b", false, 1, "\xce\xa3\rx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(24, 80, UTF8_ON);
        fill(c.text);
        if (c.exact) e.buffer()->modes |= MD_EXACT;
        e.type(c.keys);
        if (c.offset < 0) {
            EXPECT_EQ(e.message().rfind("Not found", 0), 0u) << e.message();
            continue;
        }
        EXPECT_EQ(e.offset(), c.offset);
        EXPECT_EQ(var("$match"), c.match);
    }
    // So do the literal parts of MAGIC patterns, both ways.
    for (const char* keys : {"^S", "^E ^R"}) {
        Editor e(24, 80, UTF8_ON);
        fill("x CAF\xc3\x89-\xc3\x89T\xc3\x89 y");
        e.buffer()->modes |= MD_MAGIC;
        e.type(Editor::encode_script(keys) + "caf\xc3\xa9.\xc3\xa9t\xc3\xa9\x1b");
        EXPECT_EQ(var("$match"), "CAF\xc3\x89-\xc3\x89T\xc3\x89") << keys;
    }
    // Incremental search folds them as they are typed, byte by byte.
    for (bool exact : {false, true}) {
        Editor e(24, 80, UTF8_ON);
        fill("x \xc3\x89t\xc3\x89 \xc3\xa9t\xc3\xa9!");
        if (exact) e.buffer()->modes |= MD_EXACT;
        e.type(Editor::encode_script("^XS") + "\xc3\xa9t\xc3\xa9\x1b");
        EXPECT_EQ(e.offset(), exact ? 13 : 7) << exact;
        e.type(Editor::encode_script("^XR") + "\xc3\x89\x1b");
        EXPECT_EQ(e.offset(), 5) << exact; // the É nearest before the point
    }
    // Replacing a folded match replaces all of it.
    Editor e(24, 80, UTF8_ON);
    fill("\xc8\xba \xe2\xb1\xa5");
    e.type(Editor::encode_script("M-R") + "\xe2\xb1\xa5\x1bz\x1b");
    EXPECT_EQ(e.text(), "z z");
}

// The echo of incremental search takes each character's bytes as separate
// keys and must still draw the pattern as one run of whole glyphs.
TEST(UnicodeCase, IncrementalSearchEchoesWholeGlyphs) {
    struct {
        const char* name;
        std::string typed;
        std::string echo;
    } cases[] = {
        {"accent", "caf\xc3\xa9x", "caf\xc3\xa9x"},
        {"wide", "\xe6\x97\xa5\xe6\x9c\xac!", "\xe6\x97\xa5\xe6\x9c\xac!"},
        {"emoji and modifier", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbdz",
         "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbdz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(24, 80, UTF8_ON);
        fill("caf\xc3\xa9x \xe6\x97\xa5\xe6\x9c\xac!");
        // The message line is read when the typed keys are used up, then
        // ESC ends the run.
        std::string shown;
        bool ended = false;
        e.terminal().set_source([&](std::string& out, bool) {
            if (ended) return false;
            shown = e.terminal().row_text(23);
            shown.erase(shown.find_last_not_of(' ') + 1);
            out = "\x1b";
            return ended = true;
        });
        e.type(Editor::encode_script("^XS") + c.typed);
        e.terminal().set_source(nullptr);
        EXPECT_EQ(shown, "ISearch: <META>: " + c.echo);
    }
}

// a, thumbs up with a skin tone, b, a heart with the emoji selector, c, a
// family joined by ZWJ, d, two flags, e, a syllable with a spacing mark, g.
const std::string GLYPHS =
    "\x61\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\x62\xe2\x9d\xa4\xef\xb8\x8f\x63\xf0\x9f\x91\xa8\xe2\x80"
    "\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7\x64\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xf0\x9f"
    "\x87\xa9\xf0\x9f\x87\xaa\x65\xe0\xa4\x95\xe0\xa4\xbf\x67";
// Where each glyph ends: bytes, and the columns a terminal gives it.
const int GLYPH_ENDS[] = {1, 9, 10, 16, 17, 35, 36, 44, 52, 53, 59, 60};
const int GLYPH_COLUMNS[] = {1, 5, 6, 7, 8, 10, 11, 13, 15, 16, 18, 19};

std::vector<std::string> screen(Editor& e) {
    std::vector<std::string> rows;
    for (int r = 0; r < 24; ++r) rows.push_back(e.row(r));
    rows.push_back(std::to_string(e.terminal().cursor_row()) + "," +
                   std::to_string(e.terminal().cursor_col()));
    return rows;
}

// What an update draws after a key is what a full redraw draws.
void expect_same_as_redraw(Editor& e, const std::string& after) {
    std::vector<std::string> shown = screen(e);
    e.keys("^L");
    EXPECT_EQ(shown, screen(e)) << after;
}

TEST(GraphemeClusters, CharacterMotionStepsOverWholeGlyphs) {
    Editor e(24, 80, UTF8_ON);
    fill(GLYPHS);
    for (size_t k = 0; k < std::size(GLYPH_ENDS); ++k) {
        e.keys("^F");
        EXPECT_EQ(e.offset(), GLYPH_ENDS[k]);
        EXPECT_EQ(e.terminal().cursor_col(), GLYPH_COLUMNS[k]);
        expect_same_as_redraw(e, "forward " + std::to_string(k));
    }
    for (size_t k = std::size(GLYPH_ENDS) - 1; k-- > 0;) {
        e.keys("^B");
        EXPECT_EQ(e.offset(), GLYPH_ENDS[k]);
        EXPECT_EQ(e.terminal().cursor_col(), GLYPH_COLUMNS[k]);
    }
    e.keys("^B");
    EXPECT_EQ(e.offset(), 0);
    // Line motion keeps to glyph boundaries too.
    e.keys("^E RET");
    e.type("123456789");
    e.keys("^P");
    EXPECT_EQ(e.offset(), 17); // column 9 is inside the family: its start
    // So does a mouse click inside a glyph.
    e.mouse('a', 3, 0);
    e.mouse('b', 3, 0);
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 1);
}

TEST(GraphemeClusters, DeletionTakesWholeGlyphs) {
    {
        Editor e(24, 80, UTF8_ON);
        fill(GLYPHS);
        for (size_t k = 0; k < std::size(GLYPH_ENDS); ++k) {
            e.keys("^D");
            EXPECT_EQ(e.text(), GLYPHS.substr(static_cast<size_t>(GLYPH_ENDS[k]))) << k;
            expect_same_as_redraw(e, "delete " + std::to_string(k));
        }
    }
    Editor back(24, 80, UTF8_ON);
    fill(GLYPHS);
    back.keys("^E ^H ^H");
    EXPECT_EQ(back.text(), GLYPHS.substr(0, 53));
    back.keys("^B ^H");
    EXPECT_EQ(back.text(), GLYPHS.substr(0, 44) + "e");
    back.keys("^B ^B ^H");
    EXPECT_EQ(back.text(), GLYPHS.substr(0, 17) + "d\xf0\x9f\x87\xab\xf0\x9f\x87\xb7"
                                                  "e");
    expect_same_as_redraw(back, "backward deletes");
}

TEST(GraphemeClusters, WithTheModeOffEveryByteIsACharacter) {
    Editor e(24, 80, UTF8_OFF);
    fill(GLYPHS);
    e.keys("^F ^F");
    EXPECT_EQ(e.offset(), 2);
    e.keys("^D");
    EXPECT_EQ(e.text().size(), GLYPHS.size() - 1);
}

TEST(GraphemeClusters, BoundariesOfOddText) {
    set_utf8_mode(true);
    struct {
        const char* name;
        std::string text;
        int32_t first; // length of the first cluster
    } cases[] = {
        {"three flags pair from the start", "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xf0\x9f\x87\xa9", 8},
        {"mark after a stray byte", "\xff\xcc\x81", 1},
        {"mark after a tab", "\t\xcc\x81", 1},
        {"ZWJ before a letter",
         "\xf0\x9f\x91\xa8\xe2\x80\x8d"
         "a",
         7},
        {"a lone mark", "\xcc\x81\xcc\x81x", 4},
        {"modifier after a letter", "a\xf0\x9f\x8f\xbd", 5},
    };
    for (const auto& c : cases) {
        const auto used = static_cast<int32_t>(c.text.size());
        EXPECT_EQ(next_cluster_length(c.text.data(), 0, used), c.first) << c.name;
        // Stepping back from the end visits the boundaries stepping forward does.
        std::vector<int32_t> forward, back;
        for (int32_t o = 0; o < used; o += next_cluster_length(c.text.data(), o, used))
            forward.push_back(o);
        for (int32_t o = used; o > 0;) {
            o -= previous_cluster_length(c.text.data(), o, used);
            back.insert(back.begin(), o);
        }
        EXPECT_EQ(forward, back) << c.name;
    }
    // A very long run of marks costs a bounded look back per step.
    std::string marks = "e";
    for (int k = 0; k < 100000; ++k) marks += "\xcc\x81";
    const auto used = static_cast<int32_t>(marks.size());
    EXPECT_EQ(next_cluster_length(marks.data(), 0, used), used);
    EXPECT_GT(previous_cluster_length(marks.data(), used, used), 0);
    set_utf8_mode(false);
}

} // namespace
