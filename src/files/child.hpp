// Running other programs from the editor: the terminal handed over and taken
// back, temporary files for filters, and quoting for /bin/sh.
#pragma once
#include <string>
#include <vector>

// Runs a program and waits for it. While it runs the editor ignores SIGINT
// and SIGQUIT; the child gets them with their default handling. Returns the
// wait status, or -1 when no child could be started.
int run_child(const std::vector<std::string>& argv);
// A command line through /bin/sh -c.
int run_shell_line(const std::string& line);
// The same for a filter, whose input and output are files: while it runs
// the abort key (or the interrupt key) ends it and all it started, and
// `stopped` says so.
int run_shell_line_stoppable(const std::string& line, bool& stopped);
// A new empty file of mode 0600 in $TMPDIR (else $TMP, else /tmp); empty
// when none could be made.
std::string make_temp_file();
// The text as one /bin/sh word, whatever characters it holds.
std::string shell_quote(const std::string& text);
// True when the wait status says the command could not be run at all.
bool could_not_run(int wait_status);

// The terminal is given to the children between these two; `row` is where
// the cursor waits. Taking it back with `wait_key` first writes "[End]" on
// the console and waits for one key, which is dropped, so the output stays
// in view. The next display update redraws everything.
void hand_terminal_over(int row);
void take_terminal_back(bool wait_key);
