// Mode names, and the four commands that add and delete modes (or set
// colours by name, core/colours.hpp) for the current buffer and window or
// for the global defaults.
#pragma once
#include <string>

// Bit value of a mode name (upper case, exact), or 0.
int mode_bit(const std::string& name);
const char* mode_name(int index); // name of bit `index` (0..10), else nullptr

int add_mode(int f, int n);
int delete_mode(int f, int n);
int add_global_mode(int f, int n);
int delete_global_mode(int f, int n);
