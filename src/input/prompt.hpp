// The prompts: yes/no, the line editor, and name prompts
// with completion. While a macro line executes, prompts take its next
// argument instead of reading the keyboard.
#pragma once
#include <string>

#include "input/keys.hpp"

struct Buffer;
using CommandFnPtr = int (*)(int, int);

inline constexpr int CMP_BUFFER = 0;
inline constexpr int CMP_COMMAND = 1;
inline constexpr int CMP_FILENAME = 2;

int ask_yes_no(const std::string& prompt);
// The line editor; `text` holds the answer, at most size - 1 characters.
int edit_line(std::string& text, int size, KeyCode terminator);
int read_string(const char* prompt, std::string& text, int size, KeyCode terminator);
int prompt_line(const char* prompt, std::string& text, int size);
int read_macro_argument(std::string& text);
// Name prompt with completion: returns TRUE, FALSE (empty answer) or ABORT
// and fills `answer`.
int complete_name(const char* prompt, const char* def, int kind, int size, std::string& answer);
CommandFnPtr prompt_command_name(const char* prompt);
Buffer* prompt_buffer(const char* prompt, const char* def, bool create, int* status);
int prompt_file_name(const char* prompt, std::string& answer);
int prompt_with_terminator(const char* prompt, const std::string& def, KeyCode terminator);
void echo_text(const std::string& text);
void echo_input(const std::string& text);
