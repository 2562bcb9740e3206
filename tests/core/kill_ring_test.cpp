// The kill ring: chunked slots filled in both directions, the kill rule that
// joins consecutive kills, yank with counts, cycle-ring and yank-pop.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "command/command_decls.hpp"
#include "core/kill_ring.hpp"
#include "display/message.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

std::string pattern(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return s;
}

TEST(KillRing, ForwardKillAcrossChunksYanksBackInOrder) {
    Editor e;
    std::string long_line = pattern(600);
    fill(long_line + "\nnext");
    e.keys("^K");
    EXPECT_EQ(kill_text(), long_line);
    EXPECT_EQ(kill_text(127), long_line.substr(0, 127)); // $kill
    e.keys("^Y ^Y");
    EXPECT_EQ(e.text(), long_line + long_line + "\nnext");
}

TEST(KillRing, BackwardKillsPrependAcrossChunks) {
    Editor e;
    std::string text = pattern(520);
    fill(text, 1, 520);
    for (int i = 0; i < 520; ++i) e.keys("ESC 1 ^H");
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(kill_text(), text);
}

TEST(KillRing, YankCountsAndFlags) {
    Editor e;
    fill("ab", 1, 0);
    e.keys("^K");
    e.keys("ESC 0 ^Y");
    EXPECT_EQ(e.text(), "");
    EXPECT_TRUE(ed.last_command_flags & CF_YANK);
    EXPECT_EQ(yank(TRUE, -1), FALSE);
    e.keys("M-^Y");
    EXPECT_EQ(e.message(), "[Kill ring cleared]");
    e.keys("^Y");
    EXPECT_EQ(e.text(), "");
    EXPECT_FALSE(ed.last_command_flags & CF_YANK); // an empty slot sets no flag
}

TEST(KillRing, CycleRing) {
    Editor e;
    fill("a\nb\nc", 1, 0);
    e.keys("^K ^N ^K ^N ^K"); // slots 1, 2, 3 hold a, b, c
    e.keys("^XY");
    EXPECT_EQ(kill_text(), "c"); // no argument: nothing happens
    e.keys("ESC 1 ^XY");
    EXPECT_EQ(kill_text(), "b");
    e.keys("ESC 2 ^XY");
    EXPECT_EQ(kill_text(), "c"); // past the oldest back round to the newest
    EXPECT_EQ(cycle_ring(TRUE, -1), TRUE);
    EXPECT_EQ(kill_text(), "b");
    EXPECT_EQ(cycle_ring(TRUE, INT_MIN), TRUE); // bounded
    EXPECT_EQ(cycle_ring(TRUE, INT_MAX), TRUE);
}

} // namespace
