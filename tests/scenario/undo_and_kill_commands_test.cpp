// One undo gives back exactly the text before each text-changing command,
// and the kill ring collects consecutive kills into one text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_cases.hpp"
#include "support/editor_fixture.hpp"

namespace {

struct UndoCase {
    const char* setup;   // keys that build the text and place the point
    const char* command; // the text-changing command under test
};

TEST(ScenarioUndo, OneUndoRestoresTextBeforeCommand) {
    const char* text = "  alpha          beta\r\tgamma  delta  \r\r\r(x [y] {z})\rlast line";
    const UndoCase cases[] = {
        {"M-< ^F ^F ^F", "^T"},
        {"M-< ^E", "^T"},
        {"M-< ^F", "^Q ^C"},
        {"M-< ^F", "ESC 3 ^Q FNP"},
        {"M-< ^F", "TAB"},
        {"M-< ^F ESC 4 TAB", "TAB"},
        {"M-< M-. M-> ", "^X^D"},
        {"M-< M-. M->", "^X^E"},
        {"M-<", "ESC 5 ^X^D"},
        {"M-<", "ESC 5 ^X^E"},
        {"M-< ^F", "ESC 2 ^O"},
        {"M-< ^F", "ESC 3 RET"},
        {"M-< ^XM CMODE RET ^E", "RET"},
        {"M-< ^N ^N ^N ^XM CMODE RET", "}"},
        {"M-< ^XM CMODE RET ^F ^F", "#"},
        {"M-< ^N", "^X^O"},
        {"M-< ^N ^N", "^X^O"},
        {"M-< ^N ^F ^F", "^J"},
        {"M-< ^F", "ESC 4 ^D"},
        {"M-< ^E", "ESC 4 ^D"},
        {"M-< ^N ^F", "ESC 3 ^H"},
        {"M-< ^N ^F", "ESC - 3 ^H"},
        {"M-< ^F", "^K"},
        {"M-< ^F", "ESC 3 ^K"},
        {"M-< ^N ^N ^N ^N ^F", "ESC 0 ^K"},
        {"M-< ^N ^N ^N ^F", "ESC - 2 ^K"},
        {"M-< ^F", "M-X insert-string RET ab^Mc ESC"},
        {"M-< ^F", "ESC 2 M-X overwrite-string RET xy^Mz ESC"},
        {"M-< ^F M-. ^N ^N", "^W"},
        {"M-< ^F M-. ^N ^N M-W M->", "^Y"},
        {"M-< ^F M-. ^N ^N M-W M->", "ESC 3 ^Y"},
        {"M-< ^K ^N ^K ^Y", "M-Y"},
        {"M-< ^F", "M-D"},
        {"M-< ^F", "ESC 3 M-D"},
        {"M-< ^N ^E", "M-^H"},
        {"M-< ^N ^E", "ESC 2 M-^H"},
        {"M-< ^F", "ESC 2 M-C"},
        {"M-< ^F", "ESC 2 M-U"},
        {"M-< ^F ESC 2 M-U ^A", "M-L"},
        {"M-< M-. M->", "^X^U"},
        {"M-< M-. M-> ^X^U", "^X^L"},
        {"M-> ^B M-X set RET $fillcol RET 5 RET", "M-Q"},
        {"M-< M-X set RET $fillcol RET 6 RET", "M-Q"},
        {"M-<", "M-^W"},
        {"M-< M-. M->", "M-)"},
        {"M-< M-. M->", "M-("},
        {"M-< ^XM OVER RET", "xyz"},
        {"M-< ^XM OVER RET ^E", "xy"},
        {"M-< M-. M->", "^X^T"},
        {"M-< ^N", "ESC 2 ^X^T"},
        {"M-< M-X add-abbrev RET teh RET the RET ^XM abbrev RET ^E", "SPC teh SPC"},
        {"M-< M-X set RET $fillcol RET 10 RET ^XM wrap RET ^E", "SPC xx SPC yy"},
        {"M-< M-X set RET $fillcol RET 10 RET ^XM wrap RET ^E", "RET"},
        {"M-< ^N M-X wrap-word RET", "M-X wrap-word RET"},
        {"M-< ^N", "M-^W"},
        {"M-< ^F ^F M-X set RET $yankflag RET TRUE RET ^K ^N", "ESC 2 ^Y"},
        {"M-< ^K ^K ^K ^F ^F", "M-X insert-abbrevs RET ESC 2 ^Y"},
    };
    for (const UndoCase& c : cases) {
        Editor e;
        e.type(text);
        e.keys(c.setup);
        std::string before = e.text();
        e.keys(c.command);
        SCOPED_TRACE(std::string(c.setup) + " / " + c.command);
        EXPECT_NE(e.text(), before) << "the command changed nothing";
        e.keys("^F ^_");
        EXPECT_EQ(e.text(), before);
    }
}

} // namespace

struct KillCase {
    const char* start;
    const char* keys;
    const char* text;
    const char* message; // nullptr = not checked
};

TEST(ScenarioUndo, KillRingCollectsAndCycles) {
    const KillCase cases[] = {
        // backward kills one at a time read as one text
        {"abc", "^H ^H ^H", "", nullptr},
        {"abc", "ESC 1 ^H ESC 1 ^H ESC 1 ^H ^Y", "abc", nullptr},
        // forward then backward kill in a row: the backward part goes in front
        {"ab cd", "^B ^B ^B ESC 1 ^D ESC 1 ^H ^E ^Y", "acdb ", nullptr},
        // different kill commands in a row chain into one text
        {"ab cd\ref", "M-< ^K ^K M-D ^Y", "ab cd\nef\n", nullptr},
        {"ab cd", "M-^H M-^H ^Y", "ab cd", nullptr},
        // a refused kill at the buffer's start still starts a new, empty slot
        {"ab", "^A ^K ^A ESC 1 ^H ^Y", "", nullptr},
        {"ab", "^A ^K ^A ESC 1 ^H ESC 1 ^XY ^Y", "ab", nullptr},
        // a yank between two kills separates them
        {"ab", "^A ^K ^Y ^A ^K ^Y ^Y", "abab", nullptr},
        // a motion between kills starts a new slot; yank-pop goes back to the older one
        {"one\rtwo", "M-< ^K ^N ^K ^Y", "\ntwo", nullptr},
        {"one\rtwo", "M-< ^K ^N ^K ^Y M-Y", "\none", nullptr},
        {"one\rtwo", "M-< ^K ^N ^K ^Y M-Y M-Y", "\ntwo", nullptr},
        // yank three times, then yank-pop replaces only the last copy
        {"one\rtwo", "M-< ^K ^N ^K ESC 3 ^Y", "\ntwotwotwo", nullptr},
        {"one\rtwo", "M-< ^K ^N ^K ESC 3 ^Y M-Y", "\ntwotwoone", nullptr},
        // yank with 0 inserts nothing but still lets yank-pop follow
        {"one\rtwo", "M-< ^K ^N ^K ESC 0 ^Y M-Y", "\none", nullptr},
        {"one\rtwo", "M-< ^K ^N ^K ESC - 1 ^Y", "\n", nullptr},
        // cycle-ring: nothing without an argument, the previous non-empty slot with one
        {"one\rtwo", "M-< ^K ^N ^K ^XY ^Y", "\ntwo", nullptr},
        {"one\rtwo", "M-< ^K ^N ^K ESC 1 ^XY ^Y", "\none", nullptr},
        {"one\rtwo", "M-< ^K ^N ^K ESC 2 ^XY ^Y", "\ntwo", nullptr},
        {"one\rtwo", "M-< ^K ^N ^K ESC - 3 ^XY ^Y", "\none", nullptr},
        {"one", "^A ^K ESC 1 ^XY ^Y", "one", nullptr},
        {"one", "^A ^K M-^Y ^Y", "", "[Kill ring cleared]"},
        {"one", "^A ^K M-^Y M-Y", "", nullptr},
        // $yankflag leaves the point at the start of the yanked text
        {"one", "^A ^K M-X set RET $yankflag RET TRUE RET ^Y X", "Xone", nullptr},
        {"one", "^A ^K M-X set RET $yankflag RET TRUE RET ^Y ^F ^F ^F X", "oneX", nullptr},
        {"one", "^A ^K ^Y ^Y ^Y ^A M-W", "oneoneone", "No mark set in this window"},
        // yank-pop after a yank that left the point at the start of its text
        {"one\rtwo", "M-< ^K ^N ^K M-X set RET $yankflag RET TRUE RET ^Y M-Y", "\none", nullptr},
        {"one\rtwo", "M-< ^K ^N ^K M-X set RET $yankflag RET TRUE RET ESC 2 ^Y M-Y", "\ntwoone",
         nullptr},
    };
    for (const KillCase& c : cases) {
        Editor e;
        e.type(c.start);
        e.keys(c.keys);
        SCOPED_TRACE(std::string(c.start) + " / " + c.keys);
        EXPECT_EQ(e.text(), c.text);
        if (c.message) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(ScenarioUndo, LongKillsKeepTheirOrder) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += static_cast<char>('a' + i % 26);
    Editor e;
    e.type(text);
    e.keys("^A ^K");
    EXPECT_EQ(e.text(), "");
    e.keys("^Y");
    EXPECT_EQ(e.text(), text);
    // the variable shows the first 127 bytes only
    e.keys("M-^X insert-string SPC $kill RET");
    EXPECT_EQ(e.text(), text + text.substr(0, 127));
}

TEST(ScenarioUndo, ListUndosLayout) {
    Editor e;
    e.type("abcdefghijklmnopqrstuvwxy 123456789012345678");
    e.keys("^A ESC 25 ^D ^E ^T ^XU");
    const std::string expected = "           Line/Pos  REP   Type  Data\n"
                                 "           --------  ---   ----  ----\n"
                                 "      7       1/19     1   CMND  \n"
                                 "      6       1/18     1   REPC  8\n"
                                 "      5       1/17     1   REPC  7\n"
                                 "      4       1/0      1   CMND  \n"
                                 "      3       1/0      25  DSTR  \"abcdefghijklmnopqrs+\"\n"
                                 "      2       1/44     1   CMND  \n"
                                 "      1       1/0      44  INSC  a";
    EXPECT_EQ(e.list_text("[Undos]"), expected);
}

TEST(ScenarioUndo, UndoCountsAndSwitch) {
    const KillCase cases[] = {
        {"ab", "^A cd ^F ^F ^_", "ab", nullptr},
        {"", "ab RET c ^_", "ab", nullptr},
        {"", "ab RET c ^_ ^_", "", nullptr},
        {"", "ab RET c ESC 2 ^_", "", nullptr},
        {"ab", "ESC 0 ^_", "ab", nullptr},
        {"ab", "ESC - 1 ^_", "ab", nullptr},
        {"ab", "^A ^K ^F ^_ X", "Xab", nullptr},
        {"ab", "M-X set RET $undoflag RET FALSE RET ^_", "ab", nullptr},
        {"ab", "M-X set RET $undoflag RET FALSE RET M-X set RET $undoflag RET TRUE RET ^_", "ab",
         nullptr},
        {"ab", "M-^U ^_", "ab", nullptr},
    };
    for (const KillCase& c : cases) {
        Editor e;
        e.type(c.start);
        e.keys(c.keys);
        SCOPED_TRACE(std::string(c.start) + " / " + c.keys);
        EXPECT_EQ(e.text(), c.text);
    }
}

namespace {

TEST(ScenarioUndo, SessionsFromLoadedText) {
    const char* seven = "l1\nl2\nl3\nl4\nl5\nl6\nl7";
    run_sessions({
        {"newline command splits the typed runs",
         {},
         {{"ab"}, {"RET"}, {"c"}, {"^_", "ab"}, {"^_", ""}}},
        {"an edit followed by motions is reverted at once",
         {"hello world", 1, 5},
         {{"ESC 1 ^D ^A ^E ^B ^B ^N"}, {"^_", "hello world"}}},
        {"typing on the end-of-buffer position takes the new line away",
         {"ab"},
         {{"M->"}, {"xy"}, {"RET"}, {"z", "ab\nxy\nz"}, {"^_ ^_", "ab"}}},
        {"a deleted carriage return inside a line comes back as data",
         {"a\rb"},
         {{"ESC 3 ^D ^_", "a\rb"}}},
        {"an edit while narrowed is undone after widening",
         {seven, 6, 0, 3, 0},
         {{"^X<", "l3\nl4\nl5"},
          {"^N ^K"},
          {"new"},
          {"M-> ^B ^H", "l3\nnew\nl"},
          {"^X> ^_ ^_", seven}}},
        {"typing at the narrowed end is undone widened",
         {"l1\nl2\nl3\nl4", 2, 0, 3, 0},
         {{"^X< M->"}, {"ab", "l2\nab"}, {"^X>", "l1\nl2\nab\nl3\nl4"}, {"^_", "l1\nl2\nl3\nl4"}}},
        // The point reaches the last line of the narrowed part by keys.
        {"an edit before narrowing is undone inside",
         {"l1\nl2\nl3\nl4\nl5\nl6", 4, 1, 3, 0},
         {{"X"},
          {"^N ^A"},
          {"^X<", "l3\nlX4"},
          {"^_", "l3\nl4"},
          {"^X>", "l1\nl2\nl3\nl4\nl5\nl6"}}},
        {"a hidden edit is refused and kept until widened",
         {"l1\nl2\nl3\nl4\nl5", 1, 0, 3, 0},
         {{"X"},
          {"^N ^N ^N ^N ^A"},
          {"^X<"},
          {"^_", "l3\nl4", 0, -1, "%Can not undo in text hidden by narrowing"},
          {"^X> ^_", "l1\nl2\nl3\nl4\nl5"}}},
        {"redo puts back what undo took back one command at a time",
         {"hello world", 1, 5},
         {{"^K ^A ^D", "ello"},
          {"^_ ^_", "hello world"},
          {"M-_", "hello"},
          {"M-_", "ello", 0, 0},
          {"M-_", "ello", 0, -1, "[Nothing to redo]"}}},
        // The typed runs go with the line break before them, as undo takes them.
        {"a count redoes that many commands and undo takes them back one by one",
         {},
         {{"ab"},
          {"RET"},
          {"cd"},
          {"RET"},
          {"ef", "ab\ncd\nef"},
          {"ESC 5 ^_", ""},
          {"ESC 2 M-_", "ab\ncd"},
          {"ESC 9 M-_", "ab\ncd\nef"},
          {"^_", "ab\ncd"}}},
        // A motion is no change: what was undone can still be redone.
        {"a new change drops what could be redone",
         {},
         {{"abc"}, {"^_"}, {"z"}, {"M-_", "z", 0, -1, "[Nothing to redo]"}, {"^_ ^A M-_", "z"}}},
        {"backward characters build one text",
         {"abc", 1, 3},
         {{"ESC 1 ^H ESC 1 ^H ESC 1 ^H ^Y", "abc"}}},
        {"forward then backward kill join in one slot",
         {"abcdef", 1, 3},
         {{"ESC 2 ^D ESC 2 ^H", "af", 0, -1, nullptr, "bcde"}}},
        // Only two slots hold text: yank-pop goes back round to the newest.
        {"a motion between kills starts the next slot",
         {"one\ntwo\nthree"},
         {{"^K ^N ^A ^K ^N ^A", nullptr, 0, -1, nullptr, "two"},
          {"^Y", "\n\ntwothree"},
          {"M-Y", "\n\nonethree"},
          {"M-Y", "\n\ntwothree"}}},
        // A motion between the kills: the second slot holds "x".
        {"yank-pop after a counted yank replaces only the last copy",
         {"AB\nx"},
         {{"^K"}, {"^N"}, {"ESC 1 ^D"}, {"ESC 3 ^Y", "\nxxx"}, {"M-Y", "\nxxAB"}}},
        {"$yankflag leaves the point at the start and yank-pop still works",
         {"one\ntwo"},
         {{"^K ^N ^K"},
          {"M-X set RET $yankflag RET TRUE RET"},
          {"ESC 2 ^Y", "\ntwotwo", 2, 0},
          {"M-Y", "\ntwoone", 0, 3}}},
        {"nothing to undo keeps the point",
         {},
         {{"abc"}, {"^_", ""}, {"^_", nullptr, 0, -1, "[Nothing to undo]"}}},
        {"cycle-ring stays on the only full slot",
         {"z"},
         {{"ESC 1 ^D ESC 5 ^XY", nullptr, 0, -1, nullptr, "z"}}},
    });
}

} // namespace
