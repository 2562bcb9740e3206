// Taking the terminal into the editor's modes and giving it back, from the
// normal code and from signal handlers alike. Only one terminal is driven at
// a time, so this state is process-wide.
#pragma once
#include <csignal>

// Saves the terminal's settings and the handlers now in place, installs the
// editor's signal handlers and takes the terminal. wake_fd is written to
// (one byte) when a signal wants get_char to look at the flags below.
bool terminal_modes_begin(int fd, int wake_fd);
// Without a terminal (batch mode): only the handlers that save the changed
// buffers when a signal ends the editor.
void install_emergency_handlers();
// Gives the terminal back for good and puts the old handlers back.
void terminal_modes_end();

// Gives the terminal back (modes off, settings restored); async-signal-safe
// and harmless when the terminal is not taken.
void restore_terminal();
// Takes it again (raw settings, alternate screen, title, mouse, paste).
void take_terminal();
// Whether the editor wants the terminal now (false while a child has it).
void set_terminal_wanted(bool wanted);
bool terminal_taken();

// Raw mode on and off without touching the screen modes.
void terminal_raw(bool on);

// Set by the handlers, cleared by the reader.
extern volatile sig_atomic_t terminal_resized;   // SIGWINCH came
extern volatile sig_atomic_t terminal_continued; // taken again after a stop
extern volatile sig_atomic_t moves_mode_on;      // any-motion mouse reports on
