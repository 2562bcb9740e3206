// Character classes and the two case tables, changeable at run time.
#pragma once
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
std::string upper_string(std::string s);
std::string lower_string(std::string s);
