// The terminal backend for POSIX terminals (termios and xterm sequences).
#pragma once
#include "display/terminal.hpp"

// Opens nothing yet: the terminal is set up by Terminal::open.
Terminal* make_posix_terminal();
