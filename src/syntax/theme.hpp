// Capture names of the highlight queries to the editor's 16 colours.
#pragma once
#include <cstdint>
#include <string>

// The colour of a capture name such as "keyword.function": the entry of its
// longest dotted prefix that the theme has, else NO_SYNTAX_COLOUR.
uint8_t theme_colour(const std::string& capture);
// Counts theme changes, so that cached capture colours can be refreshed.
uint64_t theme_generation();
