// The terminal in use and the one-byte push-back slot in front of it.
#include "display/terminal.hpp"

#include "input/bindings.hpp"
#include "input/editor.hpp"

Terminal* term = nullptr;
bool mouse_moves_enabled = true;
IdleWork idle_work;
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

bool abort_key_typed() {
    if (unget_pending || !term || term->input_exhausted() || !term->typeahead()) return false;
    int c = term->get_char();
    // The abort key is a control character in every sensible binding.
    KeyCode k = binds.abort_key;
    if ((k & 0xff00) == K_CTRL && c == ((k & 0xff) ^ 0x40)) return true;
    unget_key(c);
    return false;
}
