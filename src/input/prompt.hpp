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
// Answer sizes of the prompts: the room for the answer and its end, so an
// answer keeps at most size - 1 characters.
inline constexpr int NREPLY = 128;              // most answers: 127 characters
inline constexpr int NREPLY_SHORT = NREPLY - 1; // a few keep one less: 126
// The line editor; `text` holds the answer, at most size - 1 characters.
int edit_line(std::string& text, int size, KeyCode terminator);
int read_string(const char* prompt, std::string& text, int size, KeyCode terminator);
int prompt_line(const char* prompt, std::string& text, int size);
int read_macro_argument(std::string& text);
// While the macro language executes a command line, a prompt takes the
// line's next argument instead of reading the keyboard. The language sits
// above the prompts and registers both calls here (macro/token.cpp).
struct MacroArguments {
    bool (*executing)() = nullptr;
    int (*next)(std::string& out) = nullptr;
};
extern MacroArguments macro_arguments;
bool answering_from_macro();
// Name prompt with completion: returns TRUE, FALSE (empty answer) or ABORT
// and fills `answer`.
int complete_name(const char* prompt, const char* def, int kind, int size, std::string& answer);
CommandFnPtr prompt_command_name(const char* prompt);
Buffer* prompt_buffer(const char* prompt, const char* def, bool create, int* status);
int prompt_file_name(const char* prompt, std::string& answer);
int prompt_with_terminator(const char* prompt, const std::string& def, KeyCode terminator);
void echo_text(const std::string& text);
void echo_input(const std::string& text);

// Commands (prefix_commands.cpp).
int abort_command(int f, int n);
int meta_prefix(int f, int n);
int ctlx_prefix(int f, int n);
