// The mode line as it appears on the terminal: flags, optional fields and
// the buffer and file names.
#include <gtest/gtest.h>

#include <string>

#include "support/editor_fixture.hpp"

namespace {

// The row is compared only as far as it is given here, so a case can stop after the buffer name
// and leave the fill behind it open.
struct ModeLineCase {
    const char* keys;
    const char* row; // the start of the mode line of the only window
};

// An asterisk marks a changed buffer and <> a narrowed one. Modes appear in a fixed order, not the
// order of setting. Lines count from 1 and columns from 0 in screen cells, so a single tab gives
// C:8.
TEST(ScenarioModeLine, Fields) {
    const ModeLineCase cases[] = {
        {"", "==== Quorvex 4.04 () == main =="},
        {"^XM wrap RET", "==== Quorvex 4.04 (WRAP) == main =="},
        {"^XM abbrev RET ^XM wrap RET ^XM rep RET",
         "==== Quorvex 4.04 (WRAP REP ABBREV) == main =="},
        {"x", "=*== Quorvex 4.04 () == main =="},
        {"x RET y M-< M-. ^N ^X<", "=*<> Quorvex 4.04 () == main =="},
        {"x RET y ^_ M-X set RET $dispundo RET TRUE RET", "=*== Quorvex 4.04 {2} () == main =="},
        {"ab RET cd M-X set RET $posflag RET TRUE RET", "=*== Quorvex 4.04 L:2 C:2 () == main =="},
        {"TAB M-X set RET $posflag RET TRUE RET", "=*== Quorvex 4.04 L:1 C:8 () == main =="},
        {"^XM VIEW RET", "==== Quorvex 4.04 (VIEW) == main =="},
    };
    for (const ModeLineCase& c : cases) {
        Editor e;
        e.keys(c.keys);
        SCOPED_TRACE(c.keys);
        std::string row = e.row(22);
        EXPECT_EQ(row.substr(0, std::string(c.row).size()), c.row) << row;
        // The prefix check would miss a mode line that stops short, so the full width is checked
        // apart.
        EXPECT_EQ(row.size(), 80u) << row;
    }
}

TEST(ScenarioModeLine, SidewaysScrollAndFileName) {
    TempDir dir;
    dir.write("f.txt", std::string(100, 'x') + "\n");
    Editor e(24, 80, {dir.file("f.txt")});
    // With $hjump at 1 the window scrolls by single columns. Moving 79 characters right needs a
    // shift of one, shown as [<1].
    e.keys("M-X set RET $hjump RET 1 RET M-< ESC 79 ^F");
    EXPECT_EQ(e.row(22).substr(0, 24), "==== Quorvex 4.04 [<1]()");
    EXPECT_NE(e.row(22).find("== f.txt == File: " + dir.file("f.txt") + " ="), std::string::npos)
        << e.row(22);
}

} // namespace

namespace {

// The clock shows on the last window's mode line only.
TEST(ScenarioModeLine, TimeOnLastWindow) {
    Editor e;
    e.keys("M-X set RET $timeflag RET TRUE RET ^X2");
    // The split leaves the upper window current, so its line is filled with = and the lower one
    // with spaces.
    std::string upper = e.row(10), lower = e.row(22);
    EXPECT_EQ(upper.substr(0, 19), "==== Quorvex 4.04 (") << upper;
    // substr throws when its start lies past the end, so a short row has to stop the test here.
    // The digits of the clock vary, so only the brackets and the colon are compared.
    ASSERT_GE(lower.size(), 27u);
    EXPECT_EQ(lower.substr(0, 19), "     Quorvex 4.04 [");
    EXPECT_EQ(lower.substr(21, 1), ":") << lower;
    EXPECT_EQ(lower.substr(24, 3), "] (") << lower;
}

} // namespace
