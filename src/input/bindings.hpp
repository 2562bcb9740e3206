// The key binding table, the command name table lookups, and the globals for
// keys with a role beyond their binding.
#pragma once
#include <string>
#include <string_view>

#include "core/core.hpp"
#include "input/keys.hpp"

struct Buffer;

enum BindingKind { KB_NONE = 0, KB_COMMAND = 1, KB_PROCEDURE = 2 };

struct KeyBinding {
    KeyCode key = 0;
    int kind = KB_NONE;
    CommandFn command = nullptr; // KB_COMMAND
    Buffer* procedure = nullptr; // KB_PROCEDURE
};

inline constexpr int NBINDS = 300;

struct BindingState {
    KeyBinding table[NBINDS + 1]; // packed; the first KB_NONE entry ends it
    KeyCode abort_key = ctrl('G');
    KeyCode repeat_key = ctrl('U');
    KeyCode quote_key = ctrl('Q');
    KeyCode sterm = ctrl('[');
    KeyCode isterm = ctrl('[');
};
extern BindingState binds;

// The seven hooks, reachable as macro variables.
struct Hooks {
    KeyBinding readhook, wraphook, cmdhook, writehook, bufhook, exbhook, exithook;
};
extern Hooks hooks;

void init_bindings(); // loads the initial key map
void init_hooks();
KeyBinding* find_binding(KeyCode c);
const char* binding_target_name(const KeyBinding* kb); // nullptr when none
std::string key_binding_name(std::string_view key_text);
int store_binding(KeyCode c, int kind, CommandFn command, Buffer* procedure);
int unbind_key_code(KeyCode c);
void unbind_procedure(Buffer* bp);
int set_binding_from_name(KeyBinding& kb, std::string_view name);
// Runs a procedure buffer's lines: the macro interpreter, which sits above
// the bindings, registers itself here (macro/interpreter.cpp).
extern int (*procedure_runner)(Buffer* bp);
int run_binding(const KeyBinding& kb, int f, int n);
int run_hook(const KeyBinding& kb); // f FALSE, n 1
int binding_count();
// The first key bound to a command, or 0.
KeyCode key_of_command(CommandFn fn);
// The key argument of the binding commands: from the executing macro line
// as a key name, else from the keyboard (raw: one key, no prefix folding).
KeyCode read_binding_key(bool raw);

// Commands (binding_commands.cpp).
int apropos(int f, int n);
int bind_to_key(int f, int n);
int describe_bindings(int f, int n);
int describe_key(int f, int n);
int macro_to_key(int f, int n);
int unbind_key(int f, int n);
