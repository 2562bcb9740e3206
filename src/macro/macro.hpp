// macro/, the macro language, as the rest of the editor sees it: running
// command lines, buffers and files, variables, tokens and functions, and its
// commands.
#pragma once
#include "macro/exec_state.hpp"

#include <string>
#include <string_view>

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

// Values: texts; numbers are 32-bit signed decimal texts that wrap around.
int text_to_int(std::string_view text);
std::string int_to_text(int value);
bool text_to_bool(std::string_view text);
const char* bool_to_text(bool value);

// Cuts the next token of `line` from `pos`, storing at most size - 1
// characters in `out`; returns the position after the token.
size_t next_token(const std::string& line, size_t pos, std::string& out, size_t size = 128);
// The value of a token; false when it cannot be evaluated.
bool evaluate_token(const std::string& token, std::string& value);
// Evaluates a function call; the name is the token without "&".
std::string call_function(const std::string& name);

// Commands.
// variables.cpp
int describe_functions(int f, int n);
int describe_variables(int f, int n);
int display(int f, int n);
int global(int f, int n);
int local(int f, int n);
int set(int f, int n);
// interpreter.cpp
int execute_buffer(int f, int n);
int execute_command_line(int f, int n);
int execute_named_command(int f, int n);
int execute_procedure(int f, int n);
int store_procedure(int f, int n);
// command_files.cpp
int execute_file(int f, int n);
