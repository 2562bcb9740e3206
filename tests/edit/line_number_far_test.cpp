// Line numbers counted from the cached line must be right however far the
// asked line is from it, in either direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "edit/motion.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(LineNumberFar, CountsFromTheCachedLineBothWays) {
    Editor e;
    Buffer* bp = ed.current_buffer;
    for (int i = 0; i < 20000; ++i) buffer_append_line(bp, "l");
    std::vector<Line*> lines;
    for (Line* lp = bp->first_line(); lp != bp->header_line; lp = lp->next()) lines.push_back(lp);
    for (int n : {10, 15000, 3, 19999, 20000, 1, 12345}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(line_number_of(bp, lines[static_cast<size_t>(n - 1)]), n);
    }
    EXPECT_EQ(line_number_of(bp, bp->header_line), 20001);
}

} // namespace
