// The mouse wheel: the window under the mouse scrolls three lines per step,
// as the wheel does in every other program, whatever is bound. The wheel
// arrives as the mouse keys MSU (up) and MSD (down); a user who binds those
// keys gets his binding instead.
#pragma once
#include "input/input.hpp"

inline constexpr char WHEEL_UP = 'U', WHEEL_DOWN = 'D';
inline constexpr int WHEEL_LINES = 3;

bool is_wheel_key(KeyCode c);
// Scrolls the window at ($xpos, $ypos); the point moves only when it would
// leave the window. TRUE, or FALSE when no window is under the mouse.
int mouse_wheel(KeyCode c);
