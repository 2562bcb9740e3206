// The line a new user sees first: how to get help, leave and open a file.
#pragma once
#include <string>

// "[M-? help   ^X^C quit   ^X^F open a file]" with the keys bound now
// (a startup file may have moved them); items whose command has no key are
// left out, and an empty text when none has one.
std::string start_hint_text();
// Shows the hint on the message line of an editor started without a file,
// unless a message (a startup file's report) is already there or no one is
// at the terminal (batch mode). The first key clears it, as any message.
void show_start_hint();
