// Finding a file by name along the search path, and whether a file found
// there may be run.
#pragma once
#include <string>

// The first readable file of that name in HOME (when include_home), the
// current directory, each PATH directory and the installed data
// directories; a name with a slash is taken as it is. "" when none.
std::string find_on_path(const std::string& name, bool include_home);
// Whether a found file may be run: one in the current directory (unless
// that is HOME), or one the last search took from a PATH directory, must
// belong to the user and not be writable by others.
bool trusted_command_file(const std::string& path);
