// Word and paragraph commands, and the word test they share.
#pragma once
#include <cstdint>

// The character at the point is a word character; the end of a line is
// never in a word.
bool point_in_word();

// Raises (or lowers) the character at the point if it is a letter of the
// other case; the point stays at its start. Returns the byte length of the
// character now there, or -1 when an edit failed.
int32_t change_case_at_point(bool raise);

int wrap_word(int f, int n);
int previous_word(int f, int n);
int next_word(int f, int n);
int end_of_word(int f, int n);
int delete_next_word(int f, int n);
int delete_previous_word(int f, int n);
int case_word_upper(int f, int n);
int case_word_lower(int f, int n);
int case_word_capitalize(int f, int n);
int fill_paragraph(int f, int n);
int kill_paragraph(int f, int n);
int count_words(int f, int n);
