// Editing the text at the point: what the rest of the editor calls in
// edit/ besides its commands.
#pragma once
#include <string_view>

// Writing $line: the current line's text becomes `text` (the old text goes
// to the kill ring; the number of lines stays).
int line_replace_text(std::string_view text);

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
