// The M- key standing in for an A- key.
#include "command/alt_keys.hpp"

namespace {

// The key map names Alt keys by capital letters (A-S), as the console that
// reported the key, not the character, gave them.
KeyCode with_capital(KeyCode c) {
    const int low = c & 0xff;
    return low >= 'a' && low <= 'z' ? (c & ~0xff) | (low - 'a' + 'A') : c;
}

} // namespace

KeyCode alt_stand_in(KeyCode c) {
    if ((c & K_CTLX) || find_binding(c)) return 0;
    KeyCode alt = 0;
    if ((c & K_META) && !(c & K_ALT))
        alt = (c & ~K_META) | K_ALT; // ESC and the letter, folded already
    else if ((c & K_ALT) && !(c & (K_META | K_SPEC | K_MOUSE)))
        alt = with_capital(c); // Alt+s reported by the terminal itself
    return alt && alt != c && find_binding(alt) ? alt : 0;
}

KeyBinding* find_binding_or_alt(KeyCode c) {
    if (KeyBinding* kb = find_binding(c)) return kb;
    KeyCode alt = alt_stand_in(c);
    return alt ? find_binding(alt) : nullptr;
}
