// Commands not built yet. Each is a weak definition: the real command,
// defined in its subsystem, replaces it at link time. Everything that still
// reports "[Not yet available]" is listed here and nowhere else.
#include "input/commands.hpp"

#define CMD(name, fn, desc) \
    [[gnu::weak]] int fn(int, int) { return not_yet_available(); }
#define ALIAS(name, fn, desc)
#include "input/command_names.def"
#undef CMD
#undef ALIAS
