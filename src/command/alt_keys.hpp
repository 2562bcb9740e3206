// Alt keys on terminals that send Alt+letter as ESC and the letter: there
// the key arrives as an M- key, and the A- bindings of the key map could
// never be reached. An M- key without a binding of its own runs the binding
// of the same key with A- instead. Terminals that report Alt themselves
// (CSI u, modifyOtherKeys) give A- keys directly, with the character typed
// (A-s); an unbound one runs the binding of the capital letter (A-S), the
// way the key map names Alt keys.
#pragma once
#include "input/input.hpp"

// The A- key whose binding the unbound key c stands for, or 0.
KeyCode alt_stand_in(KeyCode c);
// find_binding, then the binding of the A- key an unbound key stands for.
KeyBinding* find_binding_or_alt(KeyCode c);
