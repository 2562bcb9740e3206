// edit/ as the rest of the editor sees it: motion and marks, modes, C mode,
// abbreviations, regions, words, and the character, line, tab, page, fill,
// undo-list and yank-pop commands.
#pragma once
#include "edit/abbrev.hpp"
#include "edit/cmode.hpp"
#include "edit/edit_commands.hpp"
#include "edit/modes.hpp"
#include "edit/motion.hpp"
#include "edit/region.hpp"
#include "edit/words.hpp"

#include <string_view>

// Writing $line: the current line's text becomes `text` (the old text goes
// to the kill ring; the number of lines stays).
int line_replace_text(std::string_view text);
// Writing $cwline: next-line by the difference of rows.
int set_point_row_in_window(int row);
