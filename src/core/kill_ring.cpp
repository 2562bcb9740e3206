// The kill ring's storage. (Chunked slots and the yank commands are built
// on top of this by the editing commands.)
#include "core/kill_ring.hpp"

#include <array>

#include "input/editor.hpp"

namespace {
struct KillRing {
    int index = 0;
    std::array<std::string, 16> slot;
};
KillRing ring;
StateReset reset_ring([] { ring = KillRing{}; });
} // namespace

void kill_clear_slot() { ring.slot[static_cast<size_t>(ring.index)].clear(); }

void kill_next_slot() {
    ring.index = (ring.index + 1) % 16;
    kill_clear_slot();
}

int kill_insert(int direction, int c) {
    std::string& s = ring.slot[static_cast<size_t>(ring.index)];
    if (direction == KILL_FORWARD) s.push_back(static_cast<char>(c));
    else s.insert(s.begin(), static_cast<char>(c));
    return TRUE;
}

void kill_rule() {
    if (!(ed.last_command_flags & CF_KILL)) kill_next_slot();
    ed.this_command_flags |= CF_KILL;
}

std::string kill_text(size_t limit) {
    return ring.slot[static_cast<size_t>(ring.index)].substr(0, limit);
}

void kill_ring_reset() { ring = KillRing{}; }
