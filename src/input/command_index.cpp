// Looking commands up by name and by function in the registered table.
#include "input/command_index.hpp"

// Name lookup bisects the span, so it relies on the sort order, while function lookup scans it; an
// empty span gives nullptr from both.
std::span<const CommandEntry> command_index;

CommandFn command_by_name(std::string_view name) {
    int lo = 0, hi = static_cast<int>(command_index.size()) - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        std::string_view probe = command_index[static_cast<size_t>(mid)].name;
        // Only the first 128 characters take part, so a longer name matches as its prefix would.
        int cmp = name.substr(0, 128).compare(probe);
        if (cmp == 0) return command_index[static_cast<size_t>(mid)].function;
        if (cmp < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

const char* command_name_of(CommandFn fn) {
    if (!fn) return nullptr;
    // Entries are ordered by name, not function, so bisecting cannot work here.
    for (const CommandEntry& e : command_index)
        if (e.function == fn) return e.name;
    return nullptr;
}
