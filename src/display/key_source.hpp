// What the display needs from the key reader above it (input/): the raw
// key stream, which replays a keyboard macro underneath, whether a macro is
// playing or must stop, and the key bound to abort. input/ fills the slots
// when its files are loaded; while one is empty the display reads the
// terminal itself, sees no keyboard macro and takes ^G as the abort key, so
// display alone still links and runs.
#pragma once
#include "display/key_code.hpp"

struct KeySource {
    int (*read_raw_key)() = nullptr;
    void (*push_back_raw_key)(int c) = nullptr;
    bool (*macro_playing)() = nullptr;
    void (*stop_macro)() = nullptr;
    KeyCode (*abort_key)() = nullptr;
};
extern KeySource key_source;

// The calls the display makes through the slots.
int next_raw_key();
void push_back_key(int c);
bool keyboard_macro_is_playing();
void stop_keyboard_macro_for_abort();
KeyCode current_abort_key();
