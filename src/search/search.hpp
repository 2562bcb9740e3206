// Searching as the rest of the editor sees it.
#pragma once
#include <string>

void init_search_state();
// The state the macro language reads and writes ($search, $replace, $match,
// &group).
std::string search_pattern();
void set_search_pattern(const std::string& pattern); // rebuilds the tables
std::string replace_pattern();
void set_replace_pattern(const std::string& text);
std::string last_match();
// Text of group n (0..9) of the last MAGIC search; "ERROR" when n is out of range.
std::string match_group(int n);
// The -s start-up option: sets the forward pattern and hunts for it.
int startup_search(const std::string& pattern);
