// command/, the top layer, as main.cpp sees it: start-up, the command loop
// and the way out. The folder also holds the command table, help, and the
// binding, screen and mouse commands.
#pragma once
#include "command/loop.hpp"
