// Structural checks over the whole editor state, for tests and debug builds:
// line rings closed and linked both ways, every
// stored position on a line of its buffer with an offset in range, window
// counts right, and the windows of every screen tiling its rows.
#pragma once
#include <string>

// Returns an empty text when everything holds, else what is wrong.
std::string check_invariants();
