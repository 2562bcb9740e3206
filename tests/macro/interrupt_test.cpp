// A macro that never ends is stopped by the abort key.
#include <gtest/gtest.h>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Builds an invisible buffer that jumps back to *top forever, starts it from the keyboard with ^G
// typed right behind, and checks that the loop stops, the abort is reported and typing still
// works.
TEST(MacroInterrupt, TheAbortKeyStopsAnEndlessLoop) {
    Editor e;
    Buffer* spin = find_buffer("[spin]", true, BF_INVISIBLE);
    buffer_append_line(spin, "*top");
    buffer_append_line(spin, "set %n &add %n 1");
    buffer_append_line(spin, "!goto top");
    e.keys("M-^E spin RET ^G");
    EXPECT_FALSE(e.exited());
    bool reported = false;
    for (const std::string& m : e.messages())
        reported |= m.find("[Macro aborted]") != std::string::npos;
    EXPECT_TRUE(reported);
    e.type("still here");
    EXPECT_EQ(e.text(), "still here");
}

} // namespace
