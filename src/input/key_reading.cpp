// Reading keys: the raw input stream with keyboard-macro playback and
// recording underneath, the push-back slot of the pop-up list, and the
// assembly of the byte protocol into key codes with prefix folding.
#include "input/keys.hpp"

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/bindings.hpp"
#include "input/kbd_macro.hpp"

namespace {
bool pushed_back = false;
int pushed_value = 0;
StateReset reset_pushed_back([] { pushed_back = false; });

bool is_prefix_binding(const KeyBinding* kb) {
    return kb && kb->kind == KB_COMMAND &&
           (kb->command == meta_prefix || kb->command == ctlx_prefix);
}
} // namespace

int read_raw_key() {
    int c;
    if (play_keyboard_macro(c)) return c;
    if (pushed_back) {
        pushed_back = false;
        c = pushed_value;
    } else {
        c = term_get_char();
    }
    settings.lastkey = c;
    record_keyboard_macro(c);
    return c;
}

void push_back_raw_key(int c) {
    pushed_back = true;
    pushed_value = c;
}

KeyCode read_key() {
    int c = read_raw_key();
    if (c == 0) {
        int flags = read_raw_key();
        if (flags & 0x10) {
            settings.xpos = read_raw_key();
            settings.ypos = read_raw_key();
        }
        c = (read_raw_key() & 0xff) | ((flags & 0x7f) << 8);
    }
    int low = c & 0xff;
    if (low < 0x20 || low == 0x7f) c = (c & ~0xff) | K_CTRL | (low ^ 0x40);
    // C-Space (NUL) is control plus space, the code the key name "^@"
    // parses to, so that a binding made from a startup file reaches it.
    if ((c & K_CTRL) && (c & 0xff) == '@') c = (c & ~0xff) | ' ';
    return c;
}

KeyCode read_command_key() {
    KeyCode c = read_key();
    const KeyBinding* kb = find_binding(c);
    if (!is_prefix_binding(kb)) return c;
    int prefix = kb->command == meta_prefix ? K_META : K_CTLX;
    KeyCode next = read_key();
    int low = to_upper_char(next & 0xff);
    return (next & ~0xff) | low | prefix;
}
