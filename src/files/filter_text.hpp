// What filter-buffer does around the program it runs: the text it hands the
// program, the output it reads back, why a run failed, and the replacement
// of the buffer's text by the output as one change that one undo takes back.
#pragma once
#include <string>
#include <vector>

struct Buffer;

// Writes the buffer's lines (the visible ones of a narrowed buffer), each
// with a line end, in clear. FALSE when the file cannot be written.
bool write_filter_input(Buffer* bp, const std::string& name);
// The output's lines; FALSE when it cannot be read whole.
bool read_filter_output(const std::string& name, std::vector<std::string>& lines);
// The first line of what the program wrote to its error output.
std::string first_error_line(const std::string& name);
// Why the run's output is not to be used, or "" when it is: the program
// could not be run, was killed, or failed without writing anything.
std::string filter_failure(int wait_status, bool output_empty, const std::string& error_line);
// Replaces the current buffer's text by `lines` through the editing
// primitives, so the change is logged for undo and every position is kept.
// Only the lines between the common first and last lines change; a point
// on an unchanged line above them stays, else it goes to the first changed
// line. TRUE, or the status of the primitive that failed.
int replace_text_with(const std::vector<std::string>& lines);
