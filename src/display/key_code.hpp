// Key codes: a character in the low byte plus prefix flag bits. The display
// knows them because the terminals decode keys into them and the mouse
// wheel arrives as one; their names and reading them belong to input/.
#pragma once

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
