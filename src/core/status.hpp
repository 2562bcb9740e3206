// Status values shared by every command and most operations, and the
// command calling convention.
#pragma once

inline constexpr int FALSE = 0;
inline constexpr int TRUE = 1;
inline constexpr int ABORT = 2;

// Every command receives f (was a numeric argument typed) and n (the
// argument, 1 by default) and returns FALSE, TRUE or ABORT.
using CommandFn = int (*)(int f, int n);
