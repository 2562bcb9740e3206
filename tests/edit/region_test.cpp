// The region, its text, the case commands, narrowing and widening, and
// shifting the region's lines.
#include <gtest/gtest.h>

#include <string>

#include "command/command_decls.hpp"
#include "display/message.hpp"
#include "edit/region.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Places a point and a mark, then checks the region between them and the commands that work on it.
// The region starts at whichever of the two comes first, and each line end inside it counts as one
// byte. Narrowing, indenting and undenting work on whole lines, and a line the region only touches
// at offset 0 at its end stays out. Results are read from the text, the message, the point and the
// buffer's flags.
struct RegionCase {
    const char* name;
    int point_line, point_offset, mark_line, mark_offset;
    int start_line, start_offset;
    long size;
};

class GetRegion : public ::testing::TestWithParam<RegionCase> {};

TEST_P(GetRegion, StartAndSize) {
    const RegionCase& c = GetParam();
    Editor e;
    fill("abcdef\nxy\n0123\nlast");
    point_at(c.point_line, c.point_offset);
    set_mark_at(c.mark_line, c.mark_offset);
    Region r;
    ASSERT_EQ(get_region(r), TRUE);
    EXPECT_EQ(r.start.line, line_at(c.start_line));
    EXPECT_EQ(r.start.offset, c.start_offset);
    EXPECT_EQ(r.size, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Region, GetRegion,
    ::testing::Values(RegionCase{"same_line", 1, 4, 1, 1, 1, 1, 3},
                      RegionCase{"empty", 2, 1, 2, 1, 2, 1, 0},
                      // rest of "abcdef" + 1, "xy" + 1, then 2 bytes of "0123"
                      RegionCase{"mark_two_below", 1, 2, 3, 2, 1, 2, 4 + 1 + 2 + 1 + 2},
                      RegionCase{"mark_above", 3, 1, 1, 5, 1, 5, 1 + 1 + 3 + 1},
                      RegionCase{"mark_at_end", 4, 2, 5, 0, 4, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Region, NoMark) {
    Editor e;
    fill("abc");
    Region r;
    EXPECT_EQ(get_region(r), FALSE);
    EXPECT_EQ(e.message(), "No mark set in this window");
    std::string text;
    // On failure the string is still written, so a caller that ignores the status gets "ERROR" and
    // not old text.
    EXPECT_EQ(region_text(text, 127), FALSE);
    EXPECT_EQ(text, "ERROR");
}

TEST(Region, TextIsCutAt127AndShowsLineEndsAsCR) {
    Editor e;
    fill(std::string(300, 'q') + "\nab", 1, 0);
    set_mark_at(2, 1);
    std::string text;
    ASSERT_EQ(region_text(text, 127), TRUE);
    EXPECT_EQ(text, std::string(127, 'q'));
    // Two q's, the line end and the "a" before the mark make four bytes, well under the limit.
    // They must replace the 127 bytes left in the string.
    point_at(1, 298);
    ASSERT_EQ(region_text(text, 127), TRUE);
    EXPECT_EQ(text, "qq\ra");
}

TEST(CaseRegion, EmptyRegionStillMarksTheBufferChanged) {
    Editor e;
    fill("abc", 1, 1);
    set_mark_at(1, 1);
    e.keys("^X^U");
    EXPECT_EQ(e.text(), "abc");
    EXPECT_TRUE(ed.current_buffer->is_changed());
}

TEST(Narrow, LinesThreeToFiveThenWiden) {
    Editor e;
    fill("l1\nl2\nl3\nl4\nl5\nl6\nl7", 6, 0);
    set_mark_at(3, 0);
    e.keys("^X<");
    EXPECT_EQ(e.message(), "[Buffer is narrowed]");
    EXPECT_EQ(e.text(), "l3\nl4\nl5");
    EXPECT_TRUE(ed.current_buffer->flags & BF_NARROWED);
    // The mark stays on "l3", which is now the first line.
    EXPECT_EQ(cw()->marks[0].line, line_at(1));
    e.keys("M->");
    EXPECT_EQ(cw()->dot.line, ed.current_buffer->header_line);
    e.keys("^X>");
    EXPECT_EQ(e.message(), "[Buffer is widened]");
    EXPECT_EQ(e.text(), "l1\nl2\nl3\nl4\nl5\nl6\nl7");
    EXPECT_EQ(e.line(), 6); // the end of the narrowed part: the first line below it
    EXPECT_EQ(e.offset(), 0);
    EXPECT_FALSE(ed.current_buffer->flags & BF_NARROWED);
}

TEST(IndentRegion, TabsOnEveryLineButDirectivesInCMode) {
    Editor e;
    fill("a\n#define X\n\nb\nc", 1, 0);
    set_mark_at(5, 0);
    ed.current_buffer->modes |= MD_CMODE;
    e.keys("ESC 2 M-)");
    EXPECT_EQ(e.text(), "\t\ta\n#define X\n\t\t\n\t\tb\nc");
    EXPECT_EQ(e.offset(), 0);
    EXPECT_FALSE(ed.last_command_flags & CF_LINE);
}

TEST(UndentRegion, RemovesLeadingTabsOnly) {
    Editor e;
    fill("\t\ta\n  b\n\tc\nd", 1, 0);
    set_mark_at(4, 0);
    e.keys("M-(");
    EXPECT_EQ(e.text(), "\ta\n  b\nc\nd");
    // Both ends are set again so that the second run covers the same three lines.
    point_at(1, 0);
    set_mark_at(4, 0);
    e.keys("ESC 3 M-(");
    EXPECT_EQ(e.text(), "a\n  b\nc\nd");
}

TEST(IndentRegion, WithoutAMarkTouchesNothingButSucceeds) {
    Editor e;
    fill("ab", 1, 1);
    EXPECT_EQ(indent_region(FALSE, 1), TRUE);
    EXPECT_EQ(e.text(), "ab");
    // Only the text is untouched: the point moves from offset 1 to 0 and the buffer counts as
    // changed.
    EXPECT_EQ(e.offset(), 0);
    EXPECT_TRUE(ed.current_buffer->is_changed());
}

} // namespace
