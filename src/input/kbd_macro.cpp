// The one keyboard macro: a store of raw input values, recorded and played
// back underneath read_raw_key, and the three commands that drive it.
#include "input/kbd_macro.hpp"

#include <array>
#include <cstdint>

#include "core/core.hpp"
#include "display/display.hpp"

namespace {

enum class Mode { STOP, PLAY, RECORD };

struct KeyboardMacro {
    Mode mode = Mode::STOP;
    std::array<uint16_t, NKBDM> store{};
    int position = 0;
    int end = 0;
    int repeat = 0;
};

KeyboardMacro kbdm;
StateReset reset_kbdm([] { kbdm = KeyboardMacro{}; });

} // namespace

void stop_keyboard_macro() {
    kbdm.mode = Mode::STOP;
}
// Playing until the last value of the last pass has been handed out, so
// that nobody waits for a key the macro will not give.
bool keyboard_macro_playing() {
    return kbdm.mode == Mode::PLAY && (kbdm.position < kbdm.end || kbdm.repeat > 1);
}
bool keyboard_macro_recording() {
    return kbdm.mode == Mode::RECORD;
}

bool play_keyboard_macro(int& value) {
    if (kbdm.mode != Mode::PLAY) return false;
    if (kbdm.position < kbdm.end) {
        value = kbdm.store[static_cast<size_t>(kbdm.position++)];
        return true;
    }
    // Each new pass is a place to stop a long repetition from the keyboard.
    if (kbdm.repeat > 1 && abort_key_typed()) {
        stopped_by_abort_key();
        return false;
    }
    if (--kbdm.repeat >= 1 && kbdm.end > 0) {
        value = kbdm.store[0];
        kbdm.position = 1;
        return true;
    }
    kbdm.mode = Mode::STOP;
    update_display(false);
    return false;
}

void record_keyboard_macro(int value) {
    if (kbdm.mode != Mode::RECORD) return;
    kbdm.store[static_cast<size_t>(kbdm.position++)] = static_cast<uint16_t>(value);
    kbdm.end = kbdm.position;
    // The last slot is never used: a full store ends the recording.
    if (kbdm.end >= NKBDM - 1) {
        kbdm.mode = Mode::STOP;
        term->beep();
    }
}

int begin_macro(int, int) {
    if (kbdm.mode != Mode::STOP) {
        message_write("%%Macro already active");
        return FALSE;
    }
    message_write("[Start macro]");
    kbdm.mode = Mode::RECORD;
    kbdm.position = kbdm.end = 0;
    return TRUE;
}

int end_macro(int, int) {
    switch (kbdm.mode) {
    case Mode::STOP:
        message_write("%%Macro not active");
        return FALSE;
    case Mode::RECORD:
        message_write("[End macro]");
        kbdm.mode = Mode::STOP;
        return TRUE;
    case Mode::PLAY:
        return TRUE;
    }
    return TRUE;
}

int execute_macro(int, int n) {
    if (kbdm.mode != Mode::STOP) {
        message_write("%%Macro already active");
        return FALSE;
    }
    if (n <= 0) return TRUE;
    kbdm.repeat = n;
    kbdm.position = 0;
    kbdm.mode = Mode::PLAY;
    return TRUE;
}
