// Walking a buffer's text a byte at a time: every position once, a line end
// as one step, the header as the end of the text, the same path back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/position.hpp"
#include "support/editor_fixture.hpp"

namespace {

// The bytes read along a walk, a line end as '|' and the header as '$'.
std::string walk(Position p, const Line* header, bool forward) {
    std::string seen;
    do {
        seen += p.at_text_end(header) ? '$' : p.byte_here() == '\r' ? '|' : char(p.byte_here());
    } while (forward ? p.next_byte(header) : p.previous_byte(header));
    return seen;
}

TEST(Position, WalksEveryByteAndLineEndBothWays) {
    struct Case {
        std::vector<std::string> lines;
        std::string forward;
    };
    const Case cases[] = {
        {{}, "$"},
        {{""}, "|$"},
        {{"ab", "", "c"}, "ab||c|$"},
    };
    for (const Case& c : cases) {
        Editor e;
        Buffer* bp = ed.current_buffer;
        for (const std::string& text : c.lines) buffer_append_line(bp, text);
        const Line* header = bp->header_line;
        const Position first{bp->first_line(), 0};
        EXPECT_EQ(walk(first, header, true), c.forward);
        std::string back(c.forward.rbegin(), c.forward.rend());
        // Backward the walk starts on the header and never steps onto it again.
        EXPECT_EQ(walk({bp->header_line, 0}, header, false), back);
        EXPECT_TRUE(first.at_text_start(header));
    }
}

TEST(Position, LineStepsStopAtTheEndsOfTheText) {
    Editor e;
    Buffer* bp = ed.current_buffer;
    buffer_append_line(bp, "one");
    buffer_append_line(bp, "two");
    const Line* header = bp->header_line;
    Position p{bp->first_line(), 2};
    EXPECT_FALSE(p.to_previous_line_end(header));
    EXPECT_EQ(p, (Position{bp->first_line(), 2}));
    p.to_line_end();
    EXPECT_TRUE(p.at_line_end());
    ASSERT_TRUE(p.to_next_line(header));
    EXPECT_EQ(p, (Position{bp->first_line()->next(), 0}));
    ASSERT_TRUE(p.to_next_line(header));
    EXPECT_TRUE(p.at_text_end(header));
    EXPECT_FALSE(p.to_next_line(header));
    ASSERT_TRUE(p.to_previous_line_end(header));
    EXPECT_EQ(p, (Position{bp->first_line()->next(), 3}));
}

} // namespace
