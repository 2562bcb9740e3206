// The terminal in use, the one-byte push-back slot in front of it, the
// terminal events taken out of its input, and the test for the abort key
// that long operations make as they go.
#include "display/terminal.hpp"

#include <time.h>

#include "display/message.hpp"
#include "input/input.hpp"

#include "core/core.hpp"

Terminal* term = nullptr;
void (*terminal_event_handler)(char event) = nullptr;
bool mouse_moves_enabled = true;
IdleWork idle_work;
std::string os_name = "UNIX";

namespace {
bool unget_pending = false;
int unget_value = 0;
// Bytes read after a 0 to see whether a terminal event began there; they
// are what comes next, after the unget slot.
std::string looked_ahead;

// Asking the terminal for waiting input is a system call; long operations
// ask in their inner loops (per line, per match, per undo entry), so most
// calls only count. The first call after a key was read asks at once; later
// ones ask when 20 ms have passed (the clock is read every 16th call) or
// after 8192 calls, whichever comes first.
struct AbortPolling {
    static constexpr unsigned CLOCK_EVERY = 16;
    static constexpr unsigned CALLS_BETWEEN = 8192;
    static constexpr long INTERVAL_NS = 20'000'000;
    unsigned calls = 0;
    bool fresh = true;
    timespec last{};

    bool due() {
        if (fresh) return true;
        ++calls;
        if (calls % CLOCK_EVERY != 0) return false;
        if (calls >= CALLS_BETWEEN) return true;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        long elapsed = (now.tv_sec - last.tv_sec) * 1'000'000'000L + (now.tv_nsec - last.tv_nsec);
        return elapsed >= INTERVAL_NS;
    }
    void asked() {
        fresh = false;
        calls = 0;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &last);
    }
};
AbortPolling polling;

StateReset reset_unget([] {
    unget_pending = false;
    looked_ahead.clear();
    mouse_moves_enabled = true;
    polling = AbortPolling{};
});

int next_byte() {
    if (unget_pending) {
        unget_pending = false;
        return unget_value;
    }
    if (!looked_ahead.empty()) {
        int c = static_cast<unsigned char>(looked_ahead.front());
        looked_ahead.erase(0, 1);
        return c;
    }
    return term->get_char();
}

// A 0 was just read: when a terminal event follows, it is handed to the
// handler and true returned; otherwise the bytes looked at stay in front of
// the input. The decoder delivers a sequence whole, so this never waits.
bool followed_event() {
    int flags = next_byte();
    looked_ahead.insert(looked_ahead.begin(), static_cast<char>(flags));
    if (flags != TERMINAL_EVENT_FLAGS) return false;
    looked_ahead.erase(0, 1);
    int letter = next_byte();
    if (letter != TERMINAL_RESIZED && letter != TERMINAL_CONTINUED) {
        looked_ahead.insert(looked_ahead.begin(),
                            {static_cast<char>(flags), static_cast<char>(letter)});
        return false;
    }
    if (terminal_event_handler) terminal_event_handler(static_cast<char>(letter));
    return true;
}
} // namespace

void unget_key(int c) {
    if (unget_pending) return;
    unget_pending = true;
    unget_value = c;
}

bool input_used_up() {
    return !unget_pending && looked_ahead.empty() && term->input_exhausted();
}

int term_get_char() {
    polling.fresh = true;
    for (;;) {
        int c = next_byte();
        if (c != 0 || !followed_event()) return c;
    }
}

bool abort_key_typed() {
    if (unget_pending || !looked_ahead.empty() || !term || !polling.due()) return false;
    polling.asked();
    int c = 0;
    do {
        if (term->input_exhausted() || !term->typeahead()) return false;
        c = term->get_char();
    } while (c == 0 && followed_event());
    if (!looked_ahead.empty()) {
        // A key with flags: it waits whole, in front of what follows it.
        looked_ahead.insert(looked_ahead.begin(), static_cast<char>(c));
        return false;
    }
    // The abort key is a control character in every sensible binding.
    KeyCode k = binds.abort_key;
    if ((k & 0xff00) == K_CTRL && c == ((k & 0xff) ^ 0x40)) return true;
    unget_key(c);
    return false;
}

void enable_mouse_moves(bool on) {
    mouse_moves_enabled = on;
    tell_mouse_moves();
}

void tell_mouse_moves() {
    if (term)
        term->want_mouse_moves(settings.mmove == 2 || (settings.mmove == 1 && mouse_moves_enabled));
}

int stopped_by_abort_key() {
    stop_keyboard_macro();
    message_write("[Aborted]");
    return ABORT;
}

namespace {
const bool registered = [] {
    services.beep = [] { term->beep(); };
    services.abort_key_typed = abort_key_typed;
    services.stopped_by_abort_key = stopped_by_abort_key;
    return true;
}();
} // namespace
