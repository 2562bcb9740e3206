// Modes and abbreviations through the real keys: what the mode commands set,
// what they refuse, and how abbreviations expand while typing.
#include <gtest/gtest.h>

#include <string>

#include "core/editor.hpp"
#include "display/window.hpp"
#include "support/editor_fixture.hpp"

namespace {

// One row for run_cases. The text is compared in every row, so a row that is there for its message
// still has to give the right text, even if that is the empty string.
struct ModeCase {
    const char* keys;
    const char* text;    // the buffer after the keys
    const char* message; // nullptr = not checked
};

// Takes a half-open range, so tables of different lengths can share it. Each row gets its own
// editor, and the trace names its keys because a failed EXPECT lets the loop go on.
void run_cases(const ModeCase* begin, const ModeCase* end) {
    for (const ModeCase* c = begin; c != end; ++c) {
        Editor e;
        e.keys(c->keys);
        SCOPED_TRACE(c->keys);
        EXPECT_EQ(e.text(), c->text);
        if (c->message) {
            EXPECT_EQ(e.message(), c->message);
        }
    }
}

// The mode number is read by inserting $cmode or $gmode into the buffer as text. REP followed by
// over gives 32 and not 544, which is 512 + 32, so each of the two modes turns the other off. The
// case of a mode word does not matter here. A mode set with M-M shows up in $cmode of a buffer
// opened afterwards, as exact does with 8 in "other".
TEST(ScenarioModes, ModeWords) {
    const ModeCase cases[] = {
        {"^XM wrap RET M-^X insert-string SPC $cmode RET", "1", nullptr},
        {"^XM Wrap RET M-^X insert-string SPC $cmode RET", "1", nullptr},
        {"^XM REP RET ^XM over RET M-^X insert-string SPC $cmode RET", "32", nullptr},
        {"^XM OVER RET ^XM rep RET M-^X insert-string SPC $cmode RET", "512", nullptr},
        {"^XM OVER RET ^X^M over RET M-^X insert-string SPC $cmode RET", "0", nullptr},
        {"M-M OVER RET M-M rep RET M-^X insert-string SPC $gmode RET", "512", nullptr},
        {"M-M OVER RET M-^M Over RET M-^X insert-string SPC $gmode RET", "0", nullptr},
        {"M-M exact RET ^XB other RET M-^X insert-string SPC $cmode RET", "8", nullptr},
        {"^XM spell RET M-^X insert-string SPC $cmode RET", "4", nullptr},
        {"^XM nosuch RET", "", "No such mode!"},
        {"^XM ^G", "", nullptr},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// The first letter picks the side: blue sets the background to 4, while Blue sets the foreground
// to 4. ^X^M sets a colour in the same way as ^XM instead of removing one.
TEST(ScenarioModes, ColourNames) {
    struct ColourCase {
        const char* keys;
        int window_fore, window_back; // -1 = not checked
    };
    const ColourCase cases[] = {
        {"^XM blue RET", -1, 4},
        {"^XM Blue RET", 4, -1},
        {"^X^M Red RET", 1, -1},
        {"^X^M gray RET", -1, 8},
    };
    for (const ColourCase& c : cases) {
        Editor e;
        e.keys(c.keys);
        SCOPED_TRACE(c.keys);
        if (c.window_fore >= 0) {
            EXPECT_EQ(ed.current_window->fore_color, c.window_fore);
        }
        if (c.window_back >= 0) {
            EXPECT_EQ(ed.current_window->back_color, c.window_back);
        }
    }
}

// An abbreviation expands when a key that is not part of the word follows it, be it a space, a
// full stop or a motion such as ^B; with $abquick it expands on its last letter. The whole word
// must match, so xteh stays. A numeric argument becomes the value without a prompt for it, a
// second definition replaces the first, and an empty value removes the word. insert-abbrevs writes
// name and value on alternate lines, sorted by name, and define-abbrevs reads such pairs, so the
// unpaired last line "stray" defines nothing.
TEST(ScenarioModes, Abbreviations) {
    const ModeCase cases[] = {
        {"ESC 42 M-X add-abbrev RET ans RET ^XM abbrev RET ans SPC", "42 ", nullptr},
        {"M-X add-abbrev RET teh RET the RET ^XM abbrev RET teh SPC", "the ", nullptr},
        {"M-X add-abbrev RET teh RET the RET teh SPC", "teh ", nullptr},
        {"M-X add-abbrev RET teh RET the RET ^XM abbrev RET xteh SPC", "xteh ", nullptr},
        {"M-X add-abbrev RET teh RET the RET ^XM abbrev RET teh.", "the.", nullptr},
        {"M-X add-abbrev RET teh RET the RET ^XM abbrev RET teh ^B", "the", nullptr},
        {"M-X add-abbrev RET teh RET the RET M-X set RET $abquick RET TRUE RET ^XM abbrev RET teh",
         "the", nullptr},
        {"M-X add-abbrev RET teh RET the RET M-X add-abbrev RET teh RET THE RET "
         "^XM abbrev RET teh SPC",
         "THE ", nullptr},
        {"M-X add-abbrev RET e RET RET ^XM abbrev RET x SPC e SPC", "x  ", nullptr},
        {"M-X add-abbrev RET zeta RET z RET M-X add-abbrev RET alpha RET a RET "
         "M-X add-abbrev RET mid RET m RET M-X insert-abbrevs RET",
         "alpha\na\nmid\nm\nzeta\nz", nullptr},
        {"M-X add-abbrev RET a RET 1 RET M-X delete-abbrev RET a RET M-X insert-abbrevs RET", "",
         nullptr},
        {"M-X add-abbrev RET a RET 1 RET M-X kill-abbrevs RET M-X insert-abbrevs RET", "", nullptr},
        {"M-X delete-abbrev RET nosuch RET", "", "Abbreviation to delete: nosuch"},
        {"name1 RET value1 RET stray M-X define-abbrevs RET RET M-X insert-abbrevs RET",
         "name1\nvalue1\nstray\nname1\nvalue1", nullptr},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(ScenarioModes, DescribeAbbrevsLayout) {
    Editor e;
    e.keys("M-X add-abbrev RET zeta RET last RET M-X add-abbrev RET alpha RET first RET "
           "M-X add-abbrev RET mid RET middle RET M-X describe-abbrevs RET");
    // Names are padded to 20 columns, so alpha is followed by 15 spaces, and the rows are sorted
    // by name whatever the order of adding.
    EXPECT_EQ(e.list_text("Abbreviation list"), "alpha               first\n"
                                                "mid                 middle\n"
                                                "zeta                last");
}

} // namespace

namespace {

TEST(ScenarioModes, AbbreviationLimits) {
    const std::string long_name(40, 'n');
    const std::string long_value(200, 'v');
    {
        // names are cut to 32 characters
        Editor e;
        e.keys("M-X add-abbrev RET " + long_name + " RET x RET M-X insert-abbrevs RET");
        EXPECT_EQ(e.text(), std::string(32, 'n') + "\nx");
    }
    {
        // a name longer than the column stays whole; the value is cut to 108
        Editor e;
        e.keys("M-X add-abbrev RET " + std::string(25, 'a') + " RET " + long_value.substr(0, 120) +
               " RET M-X describe-abbrevs RET");
        // 120 v's are typed and 102 are listed, which with the 25 a's makes a row of 127
        // characters. No space separates the two once the name fills its column.
        EXPECT_EQ(e.list_text("Abbreviation list"), std::string(25, 'a') + std::string(102, 'v'));
    }
    {
        Editor e;
        // The keys set no mark, so there is no region to read, and the variable yields the word
        // ERROR, which is inserted like other text.
        e.keys("M-^X insert-string SPC $region RET");
        EXPECT_EQ(e.text(), "ERROR");
    }
}

} // namespace
