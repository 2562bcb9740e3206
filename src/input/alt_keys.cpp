// The M- key standing in for an A- key.
#include "input/alt_keys.hpp"

KeyCode alt_stand_in(KeyCode c) {
    if (!(c & K_META) || (c & (K_ALT | K_CTLX)) || find_binding(c)) return 0;
    KeyCode alt = static_cast<KeyCode>((c & ~K_META) | K_ALT);
    return find_binding(alt) ? alt : 0;
}

KeyBinding* find_binding_or_alt(KeyCode c) {
    if (KeyBinding* kb = find_binding(c)) return kb;
    KeyCode alt = alt_stand_in(c);
    return alt ? find_binding(alt) : nullptr;
}
