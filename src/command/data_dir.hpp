// Where the editor's data files (the help file, the sample startup file)
// live: the installed tree, found relative to the running program.
#pragma once
#include <string>

// The path of a data file that exists, or "" when none is found.
std::string find_data_file(const std::string& name);
