// The command names as the layers below the command table see them. The
// table itself (command/commands.cpp) names every folder's commands, so it
// sits at the top; it registers itself here, and the lookups search it.
#pragma once
#include <span>
#include <string_view>

#include "core/core.hpp"

struct CommandEntry {
    const char* name;
    CommandFn function;
    const char* description; // one line, for the help and binding lists
};

// Every named command, sorted by name; empty until the table registers.
extern std::span<const CommandEntry> command_index;
CommandFn command_by_name(std::string_view name);
// First name in table order whose function is fn (aliases: the first wins).
const char* command_name_of(CommandFn fn);
