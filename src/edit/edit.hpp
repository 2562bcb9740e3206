// edit/ as the rest of the editor sees it: motion and marks, modes, C mode,
// abbreviations, regions, words, and the character, line, tab, page, fill,
// undo-list and yank-pop commands.
#pragma once
#include "edit/abbrev.hpp"
#include "edit/cmode.hpp"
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

// Commands.
// char_commands.cpp
int buffer_position(int f, int n);
int clear_message_line(int f, int n);
int copy_region(int f, int n);
int delete_next_character(int f, int n);
int delete_previous_character(int f, int n);
int insert_string(int f, int n);
int kill_region(int f, int n);
int overwrite_string(int f, int n);
int print(int f, int n);
int quote_character(int f, int n);
int transpose_characters(int f, int n);
// line_commands.cpp
int delete_blank_lines(int f, int n);
int insert_space(int f, int n);
int kill_to_end_of_line(int f, int n);
int newline(int f, int n);
int newline_and_indent(int f, int n);
int open_line(int f, int n);
// undo_commands.cpp
int delete_undos(int f, int n);
int list_undos(int f, int n);
// tab_commands.cpp
int detab_region(int f, int n);
int entab_region(int f, int n);
int handle_tab(int f, int n);
int trim_region(int f, int n);
// fence.cpp
int goto_matching_fence(int f, int n);
// yank_commands.cpp
int yank_pop(int f, int n);
// page.cpp
int scroll_next_up(int f, int n);
int scroll_next_down(int f, int n);
