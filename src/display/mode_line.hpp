// The mode line below each window: flags, version, optional clock, undo
// count, sideways scroll and position, modes, buffer and file name.
#pragma once
#include <string>

struct Window;

inline constexpr const char* PROGRAM_NAME = "Quorvex";
inline constexpr const char* PROGRAM_VERSION = QUORVEX_VERSION; // set by the build

void build_mode_line(Window* wp);
// HH:MM of the local time, as the mode line's clock shows it.
std::string clock_text();
