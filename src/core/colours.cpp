/*
 * Translates colour names to indexes and back through one table in which position is the index, so
 * GREY is 7, GRAY is 8, and reordering entries changes both directions.
 */
#include "core/colours.hpp"

namespace {

const char* const color_names[16] = {"BLACK", "RED",      "GREEN", "YELLOW", "BLUE",   "MAGENTA",
                                     "CYAN",  "GREY",     "GRAY",  "LRED",   "LGREEN", "LYELLOW",
                                     "LBLUE", "LMAGENTA", "LCYAN", "WHITE"};

} // namespace

int color_index(const std::string& name) {
    for (int i = 0; i < 16; ++i)
        if (name == color_names[i]) return i;
    return -1;
}

const char* color_name(int index) {
    return index >= 0 && index < 16 ? color_names[index] : nullptr;
}
