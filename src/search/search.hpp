// search/ as the rest of the editor sees it: the search state, search,
// incremental search and replace (the pattern compiler and matcher stay
// inside).
#pragma once
#include "search/search_state.hpp"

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

// Commands.
// search.cpp
int hunt_backward(int f, int n);
int hunt_forward(int f, int n);
int search_forward(int f, int n);
int search_reverse(int f, int n);
// isearch.cpp
int incremental_search(int f, int n);
int reverse_incremental_search(int f, int n);
// replace.cpp
int query_replace_string(int f, int n);
int replace_string(int f, int n);
