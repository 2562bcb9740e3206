// The record lives in static storage and is changed with every signal
// blocked, so that a handler sees either no file or a complete name.
#include "core/pending_temp.hpp"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

volatile sig_atomic_t recorded = 0;
int recorded_dir = -1;
char recorded_leaf[NAME_MAX + 1];

// Runs `change` with every signal blocked.
template <class F> void with_signals_blocked(F change) {
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    change();
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

} // namespace

void pending_temp_register(int dir_fd, const char* leaf) {
    size_t len = std::strlen(leaf);
    if (len > NAME_MAX) return;
    with_signals_blocked([&] {
        std::memcpy(recorded_leaf, leaf, len + 1);
        recorded_dir = dir_fd;
        recorded = 1;
    });
}

void pending_temp_forget() {
    with_signals_blocked([] { recorded = 0; });
}

void remove_pending_temp() {
    if (!recorded) return;
    recorded = 0;
    ::unlinkat(recorded_dir, recorded_leaf, 0);
}
