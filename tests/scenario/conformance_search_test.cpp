// Searches through the real key bindings: where the point and the cursor
// end up, and what the prompts say.
#include <gtest/gtest.h>

#include "support/editor_fixture.hpp"

namespace {

TEST(ConformanceSearch, ForwardSearchLeavesPointAfterMatch) {
    Editor e;
    e.type("alpha beta\rgamma alpha\rdelta");
    e.keys("M-< ^S alpha ESC");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 5);
    e.keys("^S ESC");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.offset(), 11);
}

} // namespace
