// Character classes and the two case tables, changeable at run time.
#pragma once
#include <cstdint>
#include <string>

bool is_lower(int c);
bool is_upper(int c);
bool is_letter(int c);
int to_upper_char(int c);
int to_lower_char(int c);
int swap_case(int c);
bool is_word_char(int c);
void set_lower_pair(int lower, int upper);     // &slower
void set_upper_pair(int upper, int lower);     // &supper
void set_word_chars(const std::string& chars); // $wchars
std::string word_chars();
void init_case_tables();
// In UTF-8 mode letters beyond ASCII change case too, by their simple
// Unicode mappings (the byte length may change).
std::string upper_string(std::string s);
std::string lower_string(std::string s);

// Whether the character that starts at text[offset] (or ends there) is a
// word character. In UTF-8 mode a well-formed sequence is one when its code
// point is a letter or a digit; a stray byte never is.
bool is_word_at(const char* text, int32_t offset, int32_t used);
bool is_word_before(const char* text, int32_t offset, int32_t used);
// The code point of the other case, or cp itself: the case tables below
// 0x80, the Unicode mappings above (UTF-8 mode only).
uint32_t upper_code_point(uint32_t cp);
uint32_t lower_code_point(uint32_t cp);
