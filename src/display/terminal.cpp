// The terminal in use and the one-byte push-back slot in front of it.
#include "display/terminal.hpp"

#include "input/editor.hpp"

Terminal* term = nullptr;
bool mouse_moves_enabled = true;
std::string os_name = "UNIX";

namespace {
bool unget_pending = false;
int unget_value = 0;
StateReset reset_unget([] {
    unget_pending = false;
    mouse_moves_enabled = true;
});
} // namespace

void unget_key(int c) {
    if (unget_pending) return;
    unget_pending = true;
    unget_value = c;
}

int term_get_char() {
    if (unget_pending) {
        unget_pending = false;
        return unget_value;
    }
    return term->get_char();
}
