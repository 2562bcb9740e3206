// Regions through the real keys: case changes, narrowing and widening, and
// shifting lines by tabs.
#include <gtest/gtest.h>

#include <string>

#include "core/editor.hpp"
#include "support/edit_cases.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(ScenarioRegion, RegionCommands) {
    const std::vector<EditCase> cases = {
        {"ab Cd\ref", "M-< ^F M-. ^N ^X^U", "aB CD\nEf", 2, 1, nullptr},
        {"AB Cd\rEF", "M-< ^F M-. ^N ^X^L", "Ab cd\neF", 2, 1, nullptr},
        {"ab", "^X^U", "ab", 1, 2, "No mark set in this window"},
        {"ab", "M-. ^X^U", "ab", 1, 2, nullptr},
        {"ab", "^XM VIEW RET M-. ^A ^X^U", "ab", 1, 0, "[Key illegal in VIEW mode]"},
        {"a\r#b\r\rc", "^XM CMODE RET M-< M-. M-> ESC 2 M-)", "\t\ta\n#b\n\t\t\n\t\tc", 0, 0,
         nullptr},
        {"a\rb", "M-< M-. ^N M-)", "\ta\nb", 2, 0, nullptr},
        {"a\rb", "M-X set RET $softtab RET 4 RET M-< M-. M-> M-)", "\ta\n\tb", 0, 0, nullptr},
        {"\t\ta\r  b\r\tc", "M-< M-. M-> M-(", "\ta\n  b\nc", 0, 0, nullptr},
        {"\t\ta\r  b\r\tc", "M-< M-. M-> ESC 3 M-(", "a\n  b\nc", 0, 0, nullptr},
        {"ab", "M-)", "ab", 1, 0, "No mark set in this window"},
        {"ab", "M-(", "ab", 1, 2, "No mark set in this window"},
        {"abc", "^A M-. ^E ^X<", "abc", 1, 0, "%Must narrow at least 1 full line"},
        {"ab", "^X>", "ab", 1, 2, "%This buffer is not narrowed"},
        {"1\r2\r3\r4\r5\r6\r7", "M-< ^N ^N M-. ^N ^N ^N ^X<", "3\n4\n5", 1, 0,
         "[Buffer is narrowed]"},
        {"1\r2\r3\r4\r5\r6\r7", "M-< ^N ^N M-. ^N ^N ^N ^X< M-> ^X<", "3\n4\n5", 4, 0,
         "%This buffer is already narrowed"},
        {"1\r2\r3\r4\r5\r6\r7", "M-< ^N ^N M-. ^N ^N ^N ^X< M-> ^X>", "1\n2\n3\n4\n5\n6\n7", 6, 0,
         "[Buffer is widened]"},
        {"1\r2\r3\r4\r5\r6\r7", "M-< ^N ^N M-. ^N ^N ^N ^X< M-> x ^X>", "1\n2\n3\n4\n5\nx\n6\n7", 0,
         0, "[Buffer is widened]"},
        {"1\r2\r3\r4", "M-< ^N M-. ^N ^F ^X<", "2", 1, 0, "[Buffer is narrowed]"},
        {"ab\rcd", "M-< ^F M-. ^N ^W ^Y ^Y", "ab\ncb\ncd", 0, 0, nullptr},
    };
    run_edit_cases("region", cases);
}

TEST(ScenarioRegion, RegionVariableCutsAt127) {
    std::string text(300, 'x');
    text[10] = '\r';
    Editor e;
    e.type(text);
    // M-> goes past the last line, so the inserted text opens a line of its own: 300 typed
    // characters and one line break put its first byte at index 301.
    e.keys("M-< M-. M-> M-^X insert-string SPC $region RET");
    std::string region = text.substr(0, 127);
    // The typed return at index 10 is a line break in the buffer, and $region gives it back as a
    // newline that counts as one of the 127 characters.
    region[10] = '\n';
    EXPECT_EQ(e.text().substr(301), region);
}

} // namespace

namespace {

TEST(ScenarioRegion, SessionsFromLoadedText) {
    run_sessions({
        {"case changes across lines keep the point",
         {"hello World\nfoo Bar", 1, 6, 2, 5},
         {{"^X^U", "hello WORLD\nFOO Bar", 0, 6}, {"^X^L", "hello world\nfoo bar"}}},
        {"case change refused in view mode",
         {"abc", 1, 0, 1, 3, MD_VIEW},
         {{"^X^U", "abc", 0, -1, "[Key illegal in VIEW mode]"}}},
        // Edits and kills inside the narrowed part stay inside.
        {"a region ending inside a line leaves that line out",
         {"l1\nl2\nl3\nl4", 1, 1, 3, 1},
         {{"^X<", "l1\nl2"}, {"M-< ^K ^K"}, {"^X>", "l2\nl3\nl4"}}},
        // The mark is set by keys with the point back on the first line.
        {"narrowing refusals",
         {"abc\ndef\nghi", 1, 0, 1, 2},
         {{"^X<", "abc\ndef\nghi", 0, -1, "%Must narrow at least 1 full line"},
          {"^X>", nullptr, 0, -1, "%This buffer is not narrowed"},
          {"^N ^N M-. M-<"},
          {"^X<", "abc\ndef"},
          {"^N M-. M-<"},
          {"^X<", "abc\ndef", 0, -1, "%This buffer is already narrowed"}}},
        // Torn down with the hidden chains off the ring: the sanitizer
        // build checks that they are freed.
        {"the whole buffer narrowed does not leak", {"a\nb\nc\nd", 2, 0, 3, 0}, {{"^X<", "b"}}},
    });
}

} // namespace
