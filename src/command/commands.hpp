// The command name table: every named command, sorted by name.
#pragma once
#include "core/core.hpp"
#include "input/input.hpp"

inline constexpr int NCOMMANDS = 172;
extern const CommandEntry command_table[NCOMMANDS];

// Commands (help_commands.cpp).
int help(int f, int n);

// Commands (screen_commands.cpp).
int cycle_screens(int f, int n);
int find_screen(int f, int n);
int delete_screen(int f, int n);
int list_screens(int f, int n);
int rename_screen(int f, int n);

// The screen under the mouse comes forward (mouse_commands.cpp).
void select_screen_at_mouse();
// Commands (mouse_commands.cpp).
int mouse_move_down(int f, int n);
int mouse_move_up(int f, int n);
int mouse_region_down(int f, int n);
int mouse_region_up(int f, int n);
int mouse_move(int f, int n);
int mouse_resize_screen(int f, int n);
