// The command name table and its lookups. The table is checked at compile
// time: 172 entries, strictly sorted in byte order, so the binary search of
// command_by_name is valid.
#include "command/commands.hpp"

#include <cstring>

#include "command/command_decls.hpp"
#include "display/display.hpp"

const CommandEntry command_table[NCOMMANDS] = {
#define CMD(name, fn, desc) {name, fn, desc},
#define ALIAS CMD
#include "command/command_names.def"
#undef CMD
#undef ALIAS
};

namespace {
constexpr const char* sorted_names[] = {
#define CMD(name, fn, desc) name,
#define ALIAS CMD
#include "command/command_names.def"
#undef CMD
#undef ALIAS
};

constexpr bool less(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

constexpr bool table_sorted() {
    for (size_t i = 1; i < sizeof sorted_names / sizeof *sorted_names; ++i)
        if (!less(sorted_names[i - 1], sorted_names[i])) return false;
    return true;
}
static_assert(sizeof sorted_names / sizeof *sorted_names == NCOMMANDS,
              "the command table holds exactly 172 names");
static_assert(table_sorted(), "command names must be sorted in byte order");
} // namespace

namespace {
const bool registered = [] {
    command_index = command_table;
    return true;
}();
} // namespace
