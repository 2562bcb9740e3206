// The command name table: every named command, sorted by name.
#pragma once
#include <string_view>

#include "core/status.hpp"

struct CommandEntry {
    const char* name;
    CommandFn function;
    const char* description; // one line, for the help and binding lists
};

inline constexpr int NCOMMANDS = 172;
extern const CommandEntry command_table[NCOMMANDS];

CommandFn command_by_name(std::string_view name);
// First name in table order whose function is fn (aliases: the first wins).
const char* command_name_of(CommandFn fn);

// Commands (help_commands.cpp).
int help(int f, int n);
