// Abbreviations as the typing path sees them.
#pragma once
#include <string>

void save_typed_char(int c);  // a word character was typed (ABBREV mode)
void expand_typed_word();     // expands the typed word when it is an abbreviation
bool typed_word_is_abbrev();  // for $abquick
void init_abbrevs();
// The expansion of a defined abbreviation, or "" (&abbrev).
std::string abbrev_expansion(const std::string& name);
