// The terminal backend for POSIX terminals (termios and xterm sequences).
#pragma once
#include "display/terminal.hpp"

// Opens nothing yet: the terminal is set up by Terminal::open, on the
// controlling terminal (/dev/tty, else standard input and output).
Terminal* make_posix_terminal();
// The same backend on a terminal device that is already open (a pseudo
// terminal in tests). The descriptor stays the caller's.
Terminal* make_posix_terminal_on(int fd);

// The one place every abnormal end passes through (fatal signals, SIGTERM,
// SIGHUP, a terminal that went away): gives the terminal back, then lets the
// signal take its default course. Async-signal-safe.
void on_fatal_signal(int sig);
