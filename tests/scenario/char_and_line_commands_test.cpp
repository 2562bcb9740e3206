// Character and line commands through the real key bindings: the text they
// leave, where the point ends up and what they say.
#include <gtest/gtest.h>

#include "core/editor.hpp"
#include "display/window.hpp"
#include "support/edit_cases.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Drives whole key sequences through the editor and compares what is left with tables of expected
// results. One kind of table starts from text that is typed in, so the point begins at its end.
// The other loads a text with a given point, mark and mode and then runs several steps, where each
// step builds on the text and kill buffer the last one left. Tests that need a second window, the
// bell or a screen row drive an Editor directly and read the global ed or the fixture's terminal.
TEST(ScenarioChars, CharacterAndLineCommands) {
    // A row gives the typed text, the keys, the text left, the point's line from 1 and offset from
    // 0, and the message. In ^X= on "ab\rc\r", 5 characters lie before the point (3 + 2) and the
    // empty last line's end makes 6, hence 83%. A kill count that reaches past the buffer changes
    // nothing: ESC 3 ^K with two lines left is refused whole. Plain ^D saves nothing for ^Y, while
    // ESC 2 ^D does. In CMODE, RET after a brace indented by 4 goes on to column 8, written as the
    // 4 old blanks and a tab.
    run_edit_cases(
        "chars",
        {
            {"ab\rc\r", "M-< ^X=", "ab\nc\n", 1, 0, "Line 1/4 Col 0/2 Char 0/6 (0%) char = 0x61"},
            {"ab\rc\r", "^X=", "ab\nc\n", 3, 0, "Line 3/4 Col 0/0 Char 5/6 (83%) char = 0xD"},
            {"", "^X=", "", 1, 0, "Line 1/1 Col 0/0 Char 0/0 (0%) char = 0xD"},
            {"abc", "^T", "acb", 1, 3, nullptr},
            {"abc", "^B ^T", "acb", 1, 2, nullptr},
            {"abc", "^A ^T", "abc", 1, 0, nullptr},
            {"a", "^T", "a", 1, 1, nullptr},
            {"", "^T", "", 1, 0, nullptr},
            {"abcdef", "ESC 4 TAB TAB", "abcdef  ", 1, 8, nullptr},
            {"ab", "ESC 4 TAB ESC 0 TAB TAB", "ab\t", 1, 3, nullptr},
            {"ab", "ESC - 1 TAB", "ab", 1, 2, nullptr},
            {"ab", "^Q ^C", "ab\x03", 1, 3, nullptr},
            {"ab", "ESC 3 ^Q x", "abxxx", 1, 5, nullptr},
            {"ab", "ESC 0 ^Q x", "ab", 1, 2, nullptr},
            {"ab", "ESC 2 ^Q FNP", "abFNPFNP", 1, 8, nullptr},
            {"ab", "^A ESC 2 ^O", "\n\nab", 1, 0, nullptr},
            {"ab", "^A ESC 0 ^O", "ab", 1, 0, nullptr},
            {"ab", "^B ESC 2 RET", "a\n\nb", 3, 0, nullptr},
            {"    x {", "^XM CMODE RET RET", "    x {\n    \t", 2, 5, nullptr},
            {"    x {y", "^XM CMODE RET ^B RET", "    x {\ny", 2, 0, nullptr},
            {"    x {  ", "^XM CMODE RET RET", "    x {\n    \t", 2, 5, nullptr},
            {"  if {\r      a\r", "^XM CMODE RET }", "  if {\n      a\n  }", 3, 3, nullptr},
            {"{\r      a\r   ", "^XM CMODE RET }", "{\n      a\n}", 3, 1, nullptr},
            {"\t\t{\r      a\r", "^XM CMODE RET }", "\t\t{\n      a\n\t\t}", 3, 3, nullptr},
            {"  x", "^XM CMODE RET #", "  x#", 1, 4, nullptr},
            {"    ", "^XM CMODE RET }", "    }", 1, 5, nullptr},
            {"  a {\r", "^XM CMODE RET RET", "  a {\n\n  ", 3, 2, nullptr},
            {"(a\r   ", "^XM CMODE RET )", "(a\n   )", 2, 4, nullptr},
            {"", "^XM CMODE RET RET", "", 2, 0, nullptr},
            {"  ", "^XM CMODE RET #", "#", 1, 1, nullptr},
            {"a\r\r\r\rb", "M-< ^X^O", "a\nb", 2, 0, nullptr},
            {"a\r\r\r\rb", "M-< ^N ^N ^X^O", "a\nb", 0, 0, nullptr},
            {"\r\r\rb", "M-< ^N ^X^O", "\nb", 0, 0, nullptr},
            {"a\r\r", "M-< ^X^O", "a", 0, 0, nullptr},
            {"ab\rcd", "M-< ^X^O", "ab\ncd", 1, 0, nullptr},
            {"  \tab", "^J", "  \tab\n\t", 2, 1, nullptr},
            {"   ab", "^J", "   ab\n   ", 2, 3, nullptr},
            {"abc", "^A ESC 2 ^D", "c", 1, 0, nullptr},
            {"abc", "^A ESC 2 ^D ^Y", "abc", 1, 2, nullptr},
            {"abc", "^A ^D ^D ^Y", "c", 1, 0, nullptr},
            {"abc", "ESC - 2 ^D", "a", 1, 1, nullptr},
            {"abc", "ESC 2 ^H", "a", 1, 1, nullptr},
            {"abc", "ESC 2 ^H ^Y", "abc", 1, 3, nullptr},
            {"abc", "^A ESC - 2 ^H", "c", 1, 0, nullptr},
            {"ab", "^A ESC 2 ^H", "ab", 1, 0, nullptr},
            {"ab", "^A ESC 2 ^H ^Y", "ab", 1, 0, nullptr},
            {"a\rb", "M-< ^E ^D", "ab", 1, 1, nullptr},
            {"ab\rcd\ref", "M-< ^F ^K", "a\ncd\nef", 1, 1, nullptr},
            {"ab\rcd\ref", "M-< ^E ^K", "abcd\nef", 1, 2, nullptr},
            {"ab\rcd\ref", "M-< ^F ESC 1 ^K", "acd\nef", 1, 1, nullptr},
            {"ab\rcd\ref", "M-< ^F ESC 2 ^K", "aef", 1, 1, nullptr},
            {"ab\rcd\ref", "M-< ^N ^F ESC 3 ^K", "ab\ncd\nef", 2, 1, nullptr},
            {"ab\rcd\ref", "M-< ^N ^F ESC 0 ^K", "ab\nd\nef", 2, 0, nullptr},
            {"ab\rcd\ref", "M-< ^N ^F ESC - 1 ^K", "d\nef", 1, 0, nullptr},
            {"ab\rcd\ref", "M-< ^N ^F ESC - 2 ^K", "ab\ncd\nef", 2, 1, nullptr},
            {"ab\rcd\ref", "M-< ^K ^K ^K ^Y", "ab\ncd\nef", 2, 2, nullptr},
            {"ab\rcd\ref", "M-< ^K ^K ^N ^K ^Y", "cd\nef", 0, 0, nullptr},
            {"(a(b)c)", "M-< M-^F", "(a(b)c)", 1, 6, nullptr},
            {"(a(b)c)", "M-^F", "(a(b)c)", 1, 7, nullptr},
            {"(a(b)c)", "^B M-^F", "(a(b)c)", 1, 0, nullptr},
            {"(a(b c", "M-< M-^F", "(a(b c", 1, 0, nullptr},
            {"a\r{\rx}", "M-< ^N M-^F", "a\n{\nx}", 3, 1, nullptr},
            {"          x", "M-. M-< ^X^E", "\t  x", 2, 0, nullptr},
            {"       \tx", "M-. M-< ^X^E", "\tx", 2, 0, nullptr},
            {"a \tb\rc", "M-. M-< ^X^D", "a       b\nc", 3, 0, nullptr},
            {"a \tb\r\tc", "M-< ESC 2 ^X^D", "a       b\n        c", 3, 0, nullptr},
            {"a  \rb \t\rc ", "M-. M-< ^X^T", "a\nb\nc", 0, 0, nullptr},
            {"a  \rb \t\rc ", "M-< ESC 2 ^X^T", "a\nb\nc ", 3, 0, nullptr},
            {"a  ", "^X^T", "a  ", 1, 3, "No mark set in this window"},
            {"a\tb", "^X^D", "a\tb", 1, 0, "No mark set in this window"},
            {"ab", "ESC - 2 M-X insert-string RET xy ESC", "abxyxy", 1, 6, nullptr},
            {"ab", "ESC 0 M-X insert-string RET xy ESC", "ab", 1, 2, nullptr},
            {"abcd", "^A ESC 2 M-X overwrite-string RET xy ESC", "xyxy", 1, 4, nullptr},
            {"ab", "M-< M-. ^E ^W", "", 1, 0, nullptr},
            {"ab", "M-< M-. ^E M-W", "ab", 1, 2, "[region copied]"},
            {"ab", "M-< M-. ^E M-W ^Y", "abab", 1, 4, nullptr},
            {"ab\rc", "M-< M-. M-> M-W M-> ^Y", "ab\nc\nab\nc\n", 0, 0, nullptr},
            {"ab", "^W", "ab", 1, 2, "No mark set in this window"},
            {"ab", "M-W", "ab", 1, 2, "No mark set in this window"},
            {"ab", "^XM VIEW RET ^T", "ab", 1, 2, "[Key illegal in VIEW mode]"},
            {"ab", "^XM VIEW RET ^K", "ab", 1, 2, "[Key illegal in VIEW mode]"},
            {"ab", "^XM VIEW RET ^Q x", "ab", 1, 2, "[Key illegal in VIEW mode]"},
            {"ab", "^XM VIEW RET TAB", "ab", 1, 2, "[Key illegal in VIEW mode]"},
            {"ab", "^XM VIEW RET M-X insert-string RET x ESC", "ab", 1, 2,
             "[Key illegal in VIEW mode]"},
            {"ab", "^XM VIEW RET ^X=", "ab", 1, 2, nullptr},
            {"ab", "M-X write-message RET hi%d RET", "ab", 1, 2, "hi%d"},
            {"abcd", "^A ^XM OVER RET xy", "xycd", 1, 2, nullptr},
            {"ab", "^A ^XM OVER RET xyz", "xyz", 1, 3, nullptr},
            {"a\tb", "^A ^XM OVER RET xy", "xy\tb", 1, 2, nullptr},
            {"abcdefg\tb", "^A ^XM OVER RET ESC 7 ^F x", "abcdefgxb", 1, 8, nullptr},
            {"a\tb", "^A ^XM REP RET xy", "xyb", 1, 2, nullptr},
            {"a\tb", "^A M-X set RET $hardtab RET 0 RET M-. ^E ^X^D", "a\tb", 1, 3, nullptr},
            {"\tab", "M-X set RET $hardtab RET 0 RET ^J", "\tab\n", 2, 0, nullptr},
            {"  \tab", "M-X set RET $hardtab RET 4 RET ^J", "  \tab\n\t", 2, 1, nullptr},
            {"\ta\r\tb", "ESC - 2 ^X^D", "        a\n        b", 1, 0, nullptr},
            {"          a\r          b", "ESC - 2 ^X^E", "\t  a\n\t  b", 0, 0, nullptr},
            {"a", "ESC - 1 ^O", "a", 1, 1, nullptr},
            {"a", "ESC - 1 RET", "a", 1, 1, nullptr},
            {"a", "ESC - 1 ^J", "a", 1, 1, nullptr},
            {"a", "ESC - 1 ^Q x", "a", 1, 1, nullptr},
            {"ab", "^A ESC 2 ^T", "ab", 1, 0, nullptr},
            {"ab", "M-X print RET hi RET", "ab", 1, 2, "hi"},
        });
}

} // namespace

namespace {

// trim-region shortens lines without logging, so positions of every window
// that lay past the new end must follow it.
TEST(ScenarioChars, TrimMovesOtherWindowsPoints) {
    Editor e;
    // The first line is five bytes long, "ab" and three blanks, so offsets 3 to 5 stop existing
    // once it is trimmed. The second line has no blanks to lose.
    e.type("ab   \rcd");
    // The order matters. ^E puts the point at offset 5 before ^X2 splits the window, and M-. then
    // sets the mark at 5 too. ^A moves only the current window's point to 0, so the region covers
    // the blanks while the other positions are still past the coming end.
    e.keys("M-< ^E ^X2 M-. ^A ^X^T");
    // Checked first, because the offset limits below mean something only if the blanks are really
    // gone.
    EXPECT_EQ(e.text(), "ab\ncd");
    // Point and mark are kept per window, so the walk takes in the current window as well as the
    // one the trim did not run in.
    for (Window* wp = ed.window_list; wp; wp = wp->next) {
        // 2 is the length of "ab". The test is for at most 2, not exactly 2, because ^A left the
        // current window's point at 0.
        EXPECT_LE(wp->dot.offset, 2);
        // A window in which no mark was set has a null line here, and its offset then says
        // nothing.
        if (wp->marks[0].line) {
            EXPECT_LE(wp->marks[0].offset, 2);
        }
    }
}

} // namespace

namespace {

// Commands that refuse or find nothing ring the bell exactly once.
TEST(ScenarioChars, BellOnRefusals) {
    // The start text is typed before counting begins, so beeps is what the keys alone must add; 0
    // marks a command that should succeed in silence.
    struct BellCase {
        const char* start;
        const char* keys;
        int beeps;
    };
    // The fence rows differ in where the point stands. "(a b" has an opener without a partner and
    // rings, "(a b)" from its start finds one and does not. The two abbreviation rows expand the
    // same word and differ only in $abbell, so the single bell of the first must come from that
    // setting.
    const BellCase cases[] = {
        {"(a b", "M-< M-^F", 1},
        {"a b)", "M-^F", 1}, // a line end is no fence
        {"a b)", "^B M-^F", 1},
        {"(a b)", "M-< M-^F", 0},
        {"x", "M-^F", 1},
        {"x", "^XM VIEW RET ^K", 1},
        {"", "M-X add-abbrev RET a RET b RET M-X set RET $abbell RET TRUE RET ^XM abbrev RET a SPC",
         1},
        {"", "M-X add-abbrev RET a RET b RET ^XM abbrev RET a SPC", 0},
    };
    for (const BellCase& c : cases) {
        // A new editor for each case keeps VIEW mode, abbreviations and $abbell of one row from
        // reaching the next.
        Editor e;
        e.type(c.start);
        // The terminal keeps a running count, so it is read after the typing and before the keys
        // under test.
        int before = e.terminal().beeps();
        e.keys(c.keys);
        SCOPED_TRACE(std::string(c.start) + " / " + c.keys);
        // The difference must match exactly: a command that rings twice for one refusal fails just
        // like one that stays silent.
        EXPECT_EQ(e.terminal().beeps() - before, c.beeps);
    }
}

} // namespace

namespace {

// write-message and clear-message-line act even with $discmd FALSE.
TEST(ScenarioChars, MessageCommandsIgnoreDiscmd) {
    Editor e;
    // The setting is turned off earlier in the same key string, so the message command already
    // runs under it, and it stays off for the clearing below.
    e.keys("M-X set RET $discmd RET FALSE RET M-X write-message RET 100%%d RET");
    // The screen row is read, not the recorded message, since the point is what gets displayed.
    // Both percent signs must survive, which shows that the text is not taken as a format.
    EXPECT_EQ(e.row(23), "100%%d");
    e.keys("M-X clear-message-line RET");
    // The row held text a moment ago, so finding it empty proves that the clearing reached the
    // screen.
    EXPECT_EQ(e.row(23), "");
}

} // namespace

namespace {

TEST(ScenarioChars, SessionsFromLoadedText) {
    // Percentages are cut, not rounded: 4 of 6 gives 66. In the delete session plain ^D removes
    // "d" unsaved, ESC 2 ^D saves "ef", and ESC - 2 ^D puts "bc" in front of it, giving "bcef".
    // Saved text shows line ends as \r. Indentation is measured in columns and rebuilt: six blanks
    // with $hardtab 4 become a tab and two blanks, and a brace at column 2 with $softtab 4 leads
    // to column 4 in blanks.
    run_sessions({
        {"buffer-position on a three-line buffer",
         {"ab\nc\n"},
         {{"^X=", nullptr, 0, -1, "Line 1/4 Col 0/2 Char 0/6 (0%) char = 0x61"},
          {"M->"},
          {"^X=", nullptr, 0, -1, "Line 4/4 Col 0/0 Char 6/6 (100%) char = 0xD"}}},
        {"buffer-position inside a line",
         {"ab\nc\n", 2, 1},
         {{"^X=", nullptr, 0, -1, "Line 2/4 Col 1/1 Char 4/6 (66%) char = 0xD"}}},
        // With a count of 0 the key is read and dropped.
        {"quote inserts control characters and key names",
         {},
         {{"^Q ^A", "\x01"},
          {"ESC 2 ^Q FNP", "\x01"
                           "FNPFNP"},
          {"ESC 0 ^Q x", "\x01"
                         "FNPFNP"}}},
        // A kill right after the copy joins its text.
        {"copy keeps the text, kill removes it",
         {"one\ntwo\nthree", 1, 1, 2, 2},
         {{"M-W", "one\ntwo\nthree", 0, -1, "[region copied]", "ne\rtw"},
          {"^W", "oo\nthree", 0, 1, nullptr, "ne\rtwne\rtw"}}},
        // Backward with a negative count, and still one kill run.
        {"delete kills only with an argument",
         {"abcdef", 1, 3},
         {{"^D", nullptr, 0, -1, nullptr, ""},
          {"ESC 2 ^D", "abc", 0, -1, nullptr, "ef"},
          {"ESC - 2 ^D", "a", 0, -1, nullptr, "bcef"}}},
        {"the abort command reports and rings the bell",
         {},
         {{"^G", nullptr, 0, -1, "[Aborted]", nullptr, 1}}},
        {"self-insert with a zero count inserts nothing", {}, {{"ESC 0 x", ""}, {"^U 3 x", "xxx"}}},
        // The tab shrinks to one column; at column 7 it is replaced.
        {"typing in over mode goes in front of a tab until its last column",
         {"\tz", 1, 0, 0, 0, MD_OVER},
         {{"abcdefg", "abcdefg\tz"}, {"h", "abcdefghz"}}},
        {"replace mode replaces tabs too", {"\tzq", 1, 0, 0, 0, MD_REP}, {{"ab", "abq"}}},
        {"view mode refuses typing",
         {nullptr, 1, 0, 0, 0, MD_VIEW},
         {{"x", "", 0, -1, "[Key illegal in VIEW mode]"}}},
        {"newline-and-indent copies the indentation as tabs and spaces",
         {"  \t  x", 1, 6},
         {{"^J", "  \t  x\n\t  "}}},
        {"newline-and-indent with tab stops of 4",
         {"  \t  x\n\t  \n      y", 3, 7},
         {{"M-X set RET $hardtab RET 4 RET"}, {"^J", "  \t  x\n\t  \n      y\n\t  "}}},
        {"C-mode newline after a brace indents one step more",
         {"    if (x) {  ", 1, 14, 0, 0, MD_CMODE},
         {{"RET", "    if (x) {\n    \t"}}},
        {"C-mode newline after a brace with soft tabs",
         {"    if (x) {\n    \t\n  {", 3, 3, 0, 0, MD_CMODE},
         {{"M-X set RET $softtab RET 4 RET"}, {"RET", "    if (x) {\n    \t\n  {\n    "}}},
        {"C-mode newline with text after the point adds no indentation",
         {"    a(); b();", 1, 9, 0, 0, MD_CMODE},
         {{"RET", "    a();\nb();"}}},
        {"C-mode newline skips empty lines for the indentation",
         {"\tx;\n\n", 3, 0, 0, 0, MD_CMODE},
         {{"RET", "\tx;\n\n\n\t"}}},
    });
}

} // namespace

namespace {

// Tab stops lie where the glyphs put them on the screen.
TEST(ScenarioChars, Utf8TabConversions) {
    // Columns count here, not bytes. The two-byte letter fills one column, so its tab becomes 7
    // blanks to reach column 8, where counting bytes would give 6. The wide glyph fills two
    // columns and leaves 6 blanks. Two wide glyphs and four blanks end exactly at column 8, so the
    // blanks shrink to one tab.
    run_sessions({
        {"detab after a two-byte letter",
         utf8_text("\xc3\xa9\tx"),
         {{"ESC 1 ^X^D", "\xc3\xa9       x"}}},
        {"detab after a wide glyph",
         utf8_text("\xe6\x97\xa5\tx"),
         {{"ESC 1 ^X^D", "\xe6\x97\xa5      x"}}},
        {"entab after two wide glyphs",
         utf8_text("\xe6\x97\xa5\xe6\x9c\xac    x"),
         {{"ESC 1 ^X^E", "\xe6\x97\xa5\xe6\x9c\xac\tx"}}},
    });
}

} // namespace
