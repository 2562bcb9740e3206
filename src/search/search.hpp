// Searching as the rest of the editor sees it.
#pragma once
#include <string>

void init_search_state();
// The -s start-up option: sets the forward pattern and hunts for it.
int startup_search(const std::string& pattern);
