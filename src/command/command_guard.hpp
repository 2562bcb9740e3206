// The last line of defence of the command loop: a command that throws
// (a fault of ours, or memory that ran out where nothing caught it) must not
// end the editor with the user's work unsaved.
#pragma once
#include "input/input.hpp"

// execute_key, with whatever escapes it reported on the message line as an
// internal error; the state a half-run command may leave behind (a macro
// execution under way, undo recording held off, a pending prefix) is reset
// so the next key starts clean. Returns FALSE after such a report.
int execute_key_guarded(KeyCode c, int f, int n);
