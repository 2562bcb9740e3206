// Start-up, the command loop and the way out.
#pragma once
#include "input/input.hpp"

// Full start-up with the given arguments; returns FALSE when start-up could
// not create the first buffer or screen.
int start_editor(int argc, char** argv);
// Start-up steps 1 to 6 (no command line); used by start_editor and tests.
int init_editor();
// Runs the loop with the exit hook's veto and returns the exit status.
int run_editor();
// Frees every buffer, screen and subsystem state.
void shutdown_editor();
int edit_loop();
// Refits and redraws the screen for a terminal event (display/terminal.hpp);
// every key reader hands the events here.
void follow_terminal_event(char event);
int execute_key(KeyCode c, int f, int n);
// Inserts an unbound printable character (the self-insert path).
int self_insert(KeyCode c, int f, int n);

int nop(int f, int n);
int universal_argument(int f, int n);
int exit_vexil(int f, int n);
int quick_exit(int f, int n);
