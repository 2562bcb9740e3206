// Editing the text at the point: what the rest of the editor calls in
// edit/ besides its commands.
#pragma once
#include <string_view>

// Writing $line: the current line's text becomes `text` (the old text goes
// to the kill ring; the number of lines stays).
int line_replace_text(std::string_view text);
