// What the editor sets on the terminal: whether mouse moves are reported
// follows $mmove and the commands that turn them off for a while.
#include <gtest/gtest.h>

#include "core/editor.hpp"
#include "display/terminal.hpp"
#include "support/counting_terminal.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(TerminalWishes, MouseMovesFollowTheVariableAndTheCommands) {
    Editor e;
    CountingScope scope;
    struct {
        int mmove;
        bool enabled, wanted;
    } cases[] = {
        {0, true, false}, {1, true, true}, {1, false, false}, {2, false, true}, {2, true, true},
    };
    for (const auto& c : cases) {
        settings.mmove = c.mmove;
        scope.counter.mouse_moves = -1;
        enable_mouse_moves(c.enabled);
        EXPECT_EQ(scope.counter.mouse_moves, c.wanted ? 1 : 0) << c.mmove << " " << c.enabled;
    }
    enable_mouse_moves(true);
}

} // namespace
