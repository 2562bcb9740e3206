// Declarations of every command function, generated from the name table so
// that the table and the declarations cannot drift apart.
#pragma once
#include "core/status.hpp"

#define CMD(name, fn, desc) int fn(int f, int n);
#define ALIAS(name, fn, desc)
#include "input/command_names.def"
#undef CMD
#undef ALIAS
