// The macro language as the rest of the editor sees it.
#pragma once
#include <string>

struct Buffer;

// TRUE while a command line is being executed: prompts then take the line's
// next argument instead of reading the keyboard.
bool macro_line_executing();
// The next argument of the executing line, evaluated (prompt side).
int next_macro_argument(std::string& out);
int execute_command_line(const std::string& line);
int execute_buffer_lines(Buffer* bp); // the buffer interpreter
int run_startup_file(const std::string& name);
int run_command_file(const std::string& file_name);
std::string find_on_path(const std::string& name, bool include_home);
// Sets a variable by name for the -i option: FALSE with the message
// "%No such variable as '...'" when the name is no variable.
int set_variable_by_name(const std::string& name, const std::string& value);
void init_variables();
