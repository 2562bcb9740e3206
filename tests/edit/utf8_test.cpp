// UTF-8 text: sequences as single characters in motion, deletion,
// transposing, columns, the mouse and the display; stray bytes as
// characters of their own; files unchanged byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "core/utf8.hpp"
#include "display/headless_terminal.hpp"
#include "display/message.hpp"
#include "display/terminal.hpp"
#include "edit/modes.hpp"
#include "input/paste.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"
#include "support/macro_helpers.hpp"

namespace {

// An editor in UTF-8 mode whatever the locale of the test run.
const std::vector<std::string> UTF8_ON = {"-i$utf8", "TRUE"};

TEST(Utf8Decode, WellFormedSequencesOnlyAndBoundariesBothWays) {
    set_utf8_mode(true);
    struct {
        const char* bytes;
        int32_t code_point, length;
    } cases[] = {
        {"a", 'a', 1},
        {"\xc3\xa9", 0xe9, 2},
        {"\xe6\x97\xa5", 0x65e5, 3},
        {"\xf0\x9f\x98\x80", 0x1f600, 4},
        {"\xc0\xaf", -1, 1},         // overlong
        {"\xe0\x80\xaf", -1, 1},     // overlong
        {"\xed\xa0\x80", -1, 1},     // surrogate
        {"\xf4\x90\x80\x80", -1, 1}, // above U+10FFFF
        {"\xe6\x97", -1, 1},         // cut short
        {"\xa9", -1, 1},             // a continuation byte alone
        {"\xff", -1, 1},
    };
    for (auto& c : cases) {
        const int32_t used = static_cast<int32_t>(std::char_traits<char>::length(c.bytes));
        Utf8Char ch = decode_utf8(c.bytes, 0, used);
        EXPECT_EQ(ch.code_point, c.code_point) << c.bytes;
        EXPECT_EQ(ch.length, c.length) << c.bytes;
    }
    // Backwards, a continuation byte after a stray lead is its own character.
    const std::string s = "x\xe6\x97\xa5\xc3\xa9\xa9";
    EXPECT_EQ(previous_char_length(s.data(), 7), 1);
    EXPECT_EQ(previous_char_length(s.data(), 6), 2);
    EXPECT_EQ(previous_char_length(s.data(), 4), 3);
    set_utf8_mode(false);
    EXPECT_EQ(decode_utf8("\xc3\xa9", 0, 2).length, 1);
    EXPECT_EQ(previous_char_length(s.data(), 6), 1);
}

TEST(Utf8Width, CombiningWideAndNarrowGlyphs) {
    struct {
        uint32_t cp;
        int width;
    } cases[] = {{'a', 1},    {0xe9, 1},   {0x301, 0},   {0x200b, 0},  {0x65e5, 2},
                 {0xac00, 2}, {0xff21, 2}, {0x1f600, 2}, {0x3000, 2},  {0x1160, 0},
                 {0x85, -1},  {0x2500, 1}, {0xad, 1},    {0x20000, 2}, {0x10ffff, 1}};
    for (auto& c : cases) EXPECT_EQ(glyph_width(c.cp), c.width) << std::hex << c.cp;
}

// "a é 日 本 b": bytes 1, 2, 3, 3, 1; columns 1, 1, 2, 2, 1.
TEST(Utf8Editing, CharacterCommandsTakeWholeSequences) {
    const std::string start = "a\xc3\xa9\xe6\x97\xa5\xe6\x9c\xac"
                              "b";
    struct {
        const char* keys;
        std::string text;
        int offset, cursor_col;
    } cases[] = {
        {"^F ^F", start, 3, 2},
        {"^F ^F ^F", start, 6, 4},
        {"^E ^B", start, 9, 6},
        {"^E ^B ^B ^B", start, 3, 2},
        {"^F ^D",
         "a\xe6\x97\xa5\xe6\x9c\xac"
         "b",
         1, 1},
        {"^F ^F ^D",
         "a\xc3\xa9\xe6\x9c\xac"
         "b",
         3, 2},
        {"^E ^B ^H",
         "a\xc3\xa9\xe6\x97\xa5"
         "b",
         6, 4},
        {"^F ^F ^H",
         "a\xe6\x97\xa5\xe6\x9c\xac"
         "b",
         1, 1},
        {"^F ESC 2 ^D",
         "a\xe6\x9c\xac"
         "b",
         1, 1},
        {"^E ESC 3 ^H", "a\xc3\xa9", 3, 2},
        // The point stays between the swapped pair; at the end the two
        // before it swap.
        {"^F ^F ^T",
         "a\xe6\x97\xa5\xc3\xa9\xe6\x9c\xac"
         "b",
         4, 3},
        {"^E ^T",
         "a\xc3\xa9\xe6\x97\xa5"
         "b\xe6\x9c\xac",
         10, 7},
        {"^F ^T",
         "\xc3\xa9"
         "a\xe6\x97\xa5\xe6\x9c\xac"
         "b",
         2, 1},
    };
    for (auto& c : cases) {
        Editor e(24, 80, UTF8_ON);
        fill(start);
        e.keys(c.keys);
        EXPECT_EQ(e.text(), c.text) << c.keys;
        EXPECT_EQ(e.offset(), c.offset) << c.keys;
        EXPECT_EQ(e.terminal().cursor_col(), c.cursor_col) << c.keys;
        EXPECT_EQ(e.row(0), c.text) << c.keys;
    }
}

TEST(Utf8Editing, TransposeUndoesBackToTheBytes) {
    Editor e(24, 80, UTF8_ON);
    fill("\xc3\xa9\xe6\x97\xa5", 1, 2);
    e.keys("^T ^_");
    EXPECT_EQ(e.text(), "\xc3\xa9\xe6\x97\xa5");
}

TEST(Utf8Editing, WithTheModeOffSequencesAreBytes) {
    Editor e;
    fill("\xc3\xa9x");
    e.keys("^F ^D");
    EXPECT_EQ(e.text(), "\xc3x");
    EXPECT_EQ(e.row(0), "\xc3x"); // one cell per byte, as the byte
}

// A stray byte takes the columns of its "^!" form and goes in one step.
TEST(Utf8Editing, AStrayByteShowsAndDeletesAsOneCharacter) {
    Editor e(24, 80, UTF8_ON);
    fill("a\xff\xc3(b");
    e.keys("^F ^F");
    EXPECT_EQ(e.row(0), "a^!^?^!C(b");
    EXPECT_EQ(e.offset(), 2);
    EXPECT_EQ(e.terminal().cursor_col(), 5);
    EXPECT_EQ(eval("$curchar"), "195");
    e.keys("^H ^D");
    EXPECT_EQ(e.text(), "a(b");
    EXPECT_EQ(e.row(0), "a(b");
}

TEST(Utf8Editing, GoalColumnsAndTheMouseCountGlyphColumns) {
    Editor e(24, 80, UTF8_ON);
    fill("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\nabcdef\n\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x");
    e.keys("^F ^F ^N");
    EXPECT_EQ(e.offset(), 4); // column 4
    e.keys("^N");
    EXPECT_EQ(e.offset(), 8); // the fifth é
    e.keys("^P ^B ^P");
    EXPECT_EQ(e.offset(), 3); // column 3 lies inside 本: the point goes to its start
    EXPECT_EQ(e.terminal().cursor_col(), 2);
    EXPECT_EQ(eval("$curcol"), "2");
    EXPECT_EQ(eval("$curchar"), std::to_string(0x672c));
    e.keys("");
    e.mouse('a', 5, 0);
    e.mouse('b', 5, 0);
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 6); // 語 covers columns 4 and 5
}

// Word motion keeps to character boundaries and the word deletions count
// bytes of whole characters.
TEST(Utf8Editing, WordsHoldTheirUtf8Characters) {
    const std::string start = "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac x";
    struct {
        const char* keys;
        std::string text;
        int offset;
    } cases[] = {
        {"ESC F", start, 6},
        {"ESC F ESC F ESC B", start, 6},
        {"ESC D", "\xe6\x97\xa5\xe6\x9c\xac x", 0},
        {"ESC F ESC D", "caf\xc3\xa9 x", 6},
        {"ESC F ESC F ^H", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xacx", 12},
        {"^E ESC ^H", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac ", 13},
        {"ESC F ESC F ^B ESC ^H", "caf\xc3\xa9  x", 6},
    };
    for (auto& c : cases) {
        Editor e(24, 80, UTF8_ON);
        fill(start);
        e.keys(c.keys);
        EXPECT_EQ(e.text(), c.text) << c.keys;
        EXPECT_EQ(e.offset(), c.offset) << c.keys;
    }
}

// Filling counts glyph columns, and it and yanking return the point over
// text counted in bytes.
TEST(Utf8Editing, FillAndYankKeepThePointOnItsCharacter) {
    Editor e(24, 80, UTF8_ON);
    settings.fillcol = 12;
    // "éé 日本 été café x": 11 columns fit before "café" (but 17 bytes).
    fill("\xc3\xa9\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xc3\xa9t\xc3\xa9 caf\xc3\xa9 x", 1, 15);
    e.keys("ESC Q");
    EXPECT_EQ(e.text(),
              "\xc3\xa9\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xc3\xa9t\xc3\xa9\ncaf\xc3\xa9 x");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 15);
}

TEST(Utf8Editing, YankPopTakesTheWholeYankBack) {
    Editor e(24, 80, UTF8_ON);
    settings.yankflag = true; // the yank leaves the point at its start
    fill("ab\n\xe6\x97\xa5\xe6\x9c\xacx\n");
    e.keys("^K ^N ^K ^P ^Y ESC Y");
    EXPECT_EQ(e.text(), "ab\n\n");
}

// Overwriting replaces whole characters, whatever their byte lengths.
TEST(Utf8Editing, OverwriteReplacesWholeCharacters) {
    struct {
        std::string start, typed, text;
    } cases[] = {
        {"\xe6\x97\xa5\xe6\x9c\xac", "\xc3\xa9", "\xc3\xa9\xe6\x9c\xac"},
        {"\xc3\xa9z", "a", "az"},
        {"\xc3\xa9\xe6\x97\xa5z", "x\xe6\x9c\xac", "x\xe6\x9c\xacz"},
    };
    for (auto& c : cases) {
        Editor e(24, 80, UTF8_ON);
        fill(c.start);
        ed.current_buffer->modes |= MD_OVER;
        e.type(c.typed);
        EXPECT_EQ(e.text(), c.text) << c.typed;
        ed.current_buffer->modes &= ~MD_OVER;
        fill(c.start, 2, 0); // a second line, the point at its start
        e.type(Editor::encode_script("ESC X overwrite-string RET") + c.typed + "\x1b");
        EXPECT_EQ(e.text(), c.text + "\n" + c.text) << c.typed;
    }
}

TEST(Utf8Editing, CurcharSetsAWholeCharacter) {
    Editor e(24, 80, UTF8_ON);
    fill("a\xe6\x97\xa5z", 1, 1);
    EXPECT_EQ(execute_command_line("set $curchar 233"), TRUE);
    EXPECT_EQ(e.text(), "a\xc3\xa9z");
    EXPECT_EQ(e.offset(), 1);
}

// Every wide glyph on the row is followed by its right half and no right
// half stands alone: nothing is shown cut in half.
void expect_whole_glyphs(Editor& e, int row, const std::string& where) {
    HeadlessTerminal& t = e.terminal();
    for (int c = 0; c < t.cols; ++c) {
        char32_t ch = t.cell(row, c).ch;
        bool half = ch == static_cast<char32_t>(WIDE_RIGHT_HALF);
        bool wide = !half && glyph_width(cell_base(ch)) == 2;
        if (wide) {
            ASSERT_LT(c + 1, t.cols) << where;
            EXPECT_EQ(t.cell(row, c + 1).ch, static_cast<char32_t>(WIDE_RIGHT_HALF)) << where;
            ++c;
        } else {
            EXPECT_FALSE(half) << where << " column " << c;
        }
    }
}

TEST(Utf8Display, ALineOfWideGlyphsScrollsSidewaysWithoutCuttingOne) {
    std::string line;
    for (int i = 0; i < 100; ++i) line += "\xe6\x97\xa5"; // 200 columns
    for (const char* hscroll : {"TRUE", "FALSE"}) {
        Editor e(24, 80, {"-i$utf8", "TRUE", "-i$hscroll", hscroll});
        fill(line + "\nnext");
        e.keys("");
        // 40 glyphs would fill the row, but the row goes on: the last one
        // gives its place to the "$".
        std::string shown;
        for (int i = 0; i < 39; ++i) shown += "\xe6\x97\xa5";
        EXPECT_EQ(e.row(0), shown + " $") << hscroll;
        for (int i = 1; i <= 100; ++i) {
            e.keys("^F");
            const std::string where = std::string(hscroll) + " after " + std::to_string(i);
            expect_whole_glyphs(e, 0, where);
            int col = e.terminal().cursor_col();
            EXPECT_LT(col, 80) << where;
            if (i < 100) {
                EXPECT_EQ(e.terminal().cell(0, col).ch, U'\u65e5') << where;
            }
        }
        e.keys("^A");
        EXPECT_EQ(e.row(0), shown + " $") << hscroll;
        EXPECT_EQ(e.terminal().cursor_col(), 0);
    }
}

// A combining mark shares the cell of the glyph before it, a wide one too.
TEST(Utf8Display, CombiningMarksTakeNoColumn) {
    Editor e(24, 80, UTF8_ON);
    fill("e\xcc\x81x \xe6\x97\xa5\xcc\x81\xcc\x88y");
    e.keys("^F"); // the mark goes with its base
    EXPECT_EQ(e.offset(), 3);
    EXPECT_EQ(e.terminal().cursor_col(), 1);
    EXPECT_EQ(e.row(0), "e\xcc\x81x \xe6\x97\xa5\xcc\x81\xcc\x88y");
    EXPECT_EQ(e.terminal().cell(0, 5).ch, U'y');
    expect_whole_glyphs(e, 0, "marks");
    e.keys("^E");
    EXPECT_EQ(e.terminal().cursor_col(), 6);
}

TEST(Utf8Files, BytesRoundTripUnchanged) {
    TempDir dir;
    const std::string bytes = "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\n"
                              "stray \xff\xfe\xc3( \xed\xa0\x80 \xf0\x9f\x98\x80\n"
                              "\xe6\x97";
    dir.write("t.txt", bytes);
    Editor e(24, 80, {"-i$utf8", "TRUE", dir.file("t.txt")});
    // Walk over everything, change and change back, then save.
    e.keys("ESC > ^B ^B ^B ^D ^_ ESC < ^E ^T ^T ^_ ^_ ^X^S");
    EXPECT_EQ(dir.read("t.txt"), bytes);
    e.keys("^N ESC 9 ^F ^H ^_ x ^H ^X^S");
    EXPECT_EQ(dir.read("t.txt"), bytes);
}

TEST(Utf8MessageLine, ShowsGlyphsAndPromptsRubOutWholeCharacters) {
    Editor e(24, 80, UTF8_ON);
    message_write("[%s ok \xff]", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac");
    EXPECT_EQ(e.row(23), "[caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac ok \xc3\xbf]");
    EXPECT_EQ(e.terminal().cursor_col(), 16);
    e.type(Editor::encode_script("ESC X insert-string RET") +
           "a\xc3\xa9\xe6\x97\xa5\x08\x08z\xe6\x9c\xac\x1b");
    EXPECT_EQ(e.text(), "az\xe6\x9c\xac");
}

TEST(Utf8Display, TheModeLineShowsNamesAsGlyphs) {
    TempDir dir;
    dir.write("caf\xc3\xa9.txt", "x\n");
    Editor e(24, 80, {"-i$utf8", "TRUE", dir.file("caf\xc3\xa9.txt")});
    EXPECT_NE(e.row(22).find("== caf\xc3\xa9.txt == File: "), std::string::npos) << e.row(22);
}

// Search compares bytes: a match never starts inside a sequence it does not
// spell, and the point lands after the whole match.
TEST(Utf8Search, MatchesBytes) {
    Editor e(24, 80, UTF8_ON);
    fill("x\xe6\x97\xa5\xe6\x9c\xac y");
    e.type(Editor::encode_script("^S") + "\xe6\x9c\xac\x1b");
    EXPECT_EQ(e.offset(), 7);
    EXPECT_EQ(e.terminal().cursor_col(), 5);
}

TEST(Paste, GoesIntoAPromptAnswerLiterallyUpToItsSize) {
    Editor e;
    e.type(Editor::encode_script("ESC X insert-string RET") + Editor::encode(PASTE_START) +
           "a\x07 b\r\nc" + Editor::encode(PASTE_END) + "\x1b");
    EXPECT_EQ(e.text(), "a\x07 b\nc");
}

TEST(Paste, APromptAnswerTakesNoMoreThanItsRoom) {
    Editor big;
    big.type(Editor::encode_script("ESC X insert-string RET") + Editor::encode(PASTE_START) +
             std::string(300, 'z') + Editor::encode(PASTE_END) + "\x1b");
    EXPECT_EQ(big.text(), std::string(127, 'z'));
}

TEST(Paste, ARecordedMacroPlaysThePasteBack) {
    Editor e;
    ed.current_buffer->modes |= MD_WRAP;
    settings.fillcol = 3;
    e.keys("^X(");
    e.type(Editor::encode(PASTE_START) + "one two\r\n" + Editor::encode(PASTE_END));
    e.keys("^X) ^XE");
    EXPECT_EQ(e.text(), "one two\none two\n");
}

} // namespace
