// Motion, marks, pages and paragraphs through the real keys: where the point
// lands and what the mark commands say.
#include <gtest/gtest.h>

#include <string>

#include "support/edit_cases.hpp"
#include "support/editor_fixture.hpp"

namespace {

struct MotionCase {
    const char* start;
    const char* keys;
    int line;
    int offset;
    const char* message; // nullptr = not checked
};

void run_motion(const std::vector<MotionCase>& cases, int rows = 24) {
    for (const MotionCase& c : cases) {
        Editor e(rows, 80);
        e.type(c.start);
        e.keys(c.keys);
        SCOPED_TRACE(std::string(c.start) + " / " + c.keys);
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.offset(), c.offset);
        if (c.message) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(ScenarioMotion, CharactersLinesAndMarks) {
    run_motion({
        {"ab\rcd", "M-> ^B ^F", 3, 0, nullptr},
        {"ab\rcd", "M-< ^B", 1, 0, nullptr},
        {"abcdefghijkl\rabc\rabcdefghijkl", "M-< ESC 10 ^F ^N ^N", 3, 10, nullptr},
        {"abcdefghijkl\rabc\rabcdefghijkl", "M-< ESC 10 ^F ^N ^F ^N", 4, 0, nullptr},
        {"ab\rcdef", "M-< ^E ^N ^N ^P", 2, 2, nullptr},
        {"\tabcdef\rabcdefghij", "M-< ESC 5 ^F ^P ^N ^P", 1, 5, nullptr},
        {"abcdefgh\r\tabc", "M-< ESC 5 ^F ^N", 2, 0, nullptr},
        {"a\rb\rc", "ESC 2 M-G", 2, 0, nullptr},
        {"a\rb\rc", "ESC 0 M-G", 3, 1, nullptr},
        {"a\rb\rc", "ESC - 4 M-G", 3, 1, nullptr},
        {"a\rb\rc", "ESC 1000 M-G", 4, 0, nullptr},
        {"a\rb\rc", "M-G 2 RET", 2, 0, nullptr},
        {"a\rb\rc", "M-G RET", 3, 1, "[Aborted]"},
        {"abc", "^A ESC 18 M-. ^E ESC 2 ^X^X", 1, 0, nullptr},
        {"abc", "^A ESC 18 M-.", 1, 0, "[Mark 2 set]"},
        {"abc", "^A ESC - 1 M-.", 1, 0, "[Mark 15 set]"},
        {"abc", "^X^X", 1, 3, "No mark 0 in this window"},
        {"abc", "ESC 3 M-^G", 1, 3, "No mark 3 in this window"},
        {"abc", "^A ESC 3 M-. ^E ESC 3 M-^G", 1, 0, nullptr},
        {"abc", "^A M-. ^E M-X remove-mark RET ^X^X", 1, 3, "No mark 0 in this window"},
        {"abc", "^A M-. M-X remove-mark RET", 1, 0, "[Mark 0 removed]"},
        {"one two\r\rthree four\rfive\r\rsix", "M-< M-N", 1, 7, nullptr},
        {"one two\r\rthree four\rfive\r\rsix", "M-< ESC 2 M-N", 4, 4, nullptr},
        {"one two\r\rthree four\rfive\r\rsix", "M-P", 6, 0, nullptr},
        {"one two\r\rthree four\rfive\r\rsix", "M-P M-P", 3, 0, nullptr},
        {"one two\r  three four\rfive", "M-< M-N", 1, 7, nullptr},
        {"... ,,,\r\r;;", "M-P", 4, 0, nullptr},
    });
}

TEST(ScenarioMotion, Pages) {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r";
    // a 24-row terminal: one window of 22 rows above its mode line
    const MotionCase cases[] = {
        {"", "^V", 21, 0, nullptr},
        {"", "M-X set RET $overlap RET 25 RET ^V", 2, 0, nullptr},
        {"", "M-X set RET $modeflag RET FALSE RET ^V", 22, 0, nullptr},
        {"", "ESC 5 ^V", 6, 0, nullptr},
        {"", "ESC 5 ^V ESC - 2 ^V", 4, 0, nullptr},
        {"", "ESC 5 ^V ^Z", 1, 0, nullptr},
        {"", "ESC 100 ^V", 62, 0, nullptr},
    };
    for (const MotionCase& c : cases) {
        Editor e;
        e.type(text);
        e.keys("M-<"); // a redisplay in between brings the top line back
        e.keys(c.keys);
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.offset(), c.offset);
    }
    // Keys that arrive together get no redisplay in between: paging must
    // still start from a view that shows the point, not from a stale one.
    Editor e;
    e.type(text);
    e.keys("M-< ^V");
    EXPECT_EQ(e.line(), 21);
    e.keys("M-> ^Z"); // the end centred in the view, then one page back
    EXPECT_EQ(e.line(), 31);
}

} // namespace

namespace {

TEST(ScenarioMotion, SessionsFromLoadedText) {
    run_sessions({
        // A command between line motions starts a new goal column.
        {"the goal column survives a short line",
         {"0123456789abc\nxyz\n0123456789abc\n", 1, 10},
         {{"^N", nullptr, 2, 3}, {"^N", nullptr, 3, 10}, {"^B ^P ^P", nullptr, 1, 9}}},
        {"goto-line prompts for the number",
         {"a\nb\nc\nd"},
         {{"M-G 3 RET", nullptr, 3}, {"M-G RET", nullptr, 3, -1, "[Aborted]"}}},
        // A count far beyond the text: each command stops where its steps
        // stop getting anywhere (the test would hang otherwise).
        {"counted commands stop when a step makes no progress",
         {"one two\n\nthree four\n\nfive"},
         {{"ESC 2000000000 M-N", nullptr, 5},
          {"ESC 2000000000 M-P", nullptr, 1, 0},
          {"ESC 2000000000 M-^W", ""}}},
        {"paragraphs forward to the ends and back to the first words",
         {"one two\nthree\n\n  four five\nsix\n\nseven"},
         {{"M-N", nullptr, 2, 5},
          {"M-N", nullptr, 5, 3},
          {"M-N", nullptr, 7, 5},
          {"M-P", nullptr, 7, 0},
          {"M-P", nullptr, 4, 2},
          {"M-P", nullptr, 1, 0},
          {"ESC 2 M-N", nullptr, 5, 3}}},
    });
}

} // namespace
