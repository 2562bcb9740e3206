// Key codes: a character in the low byte plus prefix flag bits, their names
// in both directions, and reading them (input/key_reading.cpp).
#pragma once
#include <string>
#include <string_view>

using KeyCode = int;

inline constexpr int K_CTRL = 0x0100;
inline constexpr int K_META = 0x0200;
inline constexpr int K_CTLX = 0x0400;
inline constexpr int K_SPEC = 0x0800;
inline constexpr int K_MOUSE = 0x1000;
inline constexpr int K_SHIFT = 0x2000;
inline constexpr int K_ALT = 0x4000;

constexpr KeyCode ctrl(char c) {
    return K_CTRL | static_cast<unsigned char>(c);
}

std::string key_to_text(KeyCode c);
KeyCode text_to_key(std::string_view text);
// The key code of a protocol byte and back (^@ is 0).
int key_to_char(KeyCode c);
KeyCode char_to_key(int c);

// One byte of input: keyboard-macro playback, the push-back slot, then the
// terminal; what is read is recorded into a keyboard macro being defined.
int read_raw_key();
void push_back_raw_key(int c); // the pop-up's push-back slot
// One key: the protocol's sequences assembled into a key code, control
// bytes as K_CTRL.
KeyCode read_key();
// A key with a meta or ^X prefix key folded into it.
KeyCode read_command_key();
