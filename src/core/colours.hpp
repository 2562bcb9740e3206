// The names of the 16 colours, by colour index: what $deskcolor, the
// colour modes and the highlighting theme read and write.
#pragma once
#include <string>

// The index of an upper-case colour name, -1 for none. GREY and GRAY are
// two different colours.
int color_index(const std::string& name);
const char* color_name(int index); // nullptr outside 0..15
