// State the parts of the macro interpreter share: the command line being
// executed and the position in it, the skip level, the storing target and
// the nesting guards.
#pragma once
#include <string>
#include <vector>

struct Buffer;

struct ExecPosition {
    std::string line;
    size_t pos = 0;
};

struct MacroState {
    ExecPosition exec;              // where the next token is cut
    bool line_executing = false;    // a command runs on behalf of a macro line
    int skip_level = 0;             // >0 inside a false !if branch
    Buffer* store_target = nullptr; // procedure being filled by store-procedure
    int exec_depth = 0;             // nested buffer executions
    int eval_depth = 0;             // nested token evaluations
    bool eval_overflow = false;     // the nesting bound was hit
    std::string track_command;      // the debugger's watched expression
    // Lines a buffer execution may still run before it is stopped; negative
    // means no limit. Only the fuzz driver sets it.
    long line_budget = -1;
    // The user pressed the abort key while a macro ran: every level stops.
    bool interrupted = false;
    unsigned long lines_run = 0; // how often to look for the abort key
};
extern MacroState mac;

inline constexpr int MAX_EXEC_DEPTH = 64;
inline constexpr int MAX_EVAL_DEPTH = 400;
inline constexpr size_t NSTRING = 128; // tokens and arguments keep 127 characters
// A variable name keeps 16 characters after its sigil, wherever it is
// defined or looked up (set, global, local, display, procedure parameters,
// reading a variable), so that whatever can be set can be read back.
inline constexpr size_t NVSIZE = 16;
inline std::string cut_variable_name(const std::string& name) {
    return name.substr(0, NVSIZE + 1);
}

// The next token of the executing line as written (not evaluated).
std::string next_raw_token(size_t size = NSTRING);
// The token kind, by its first character.
enum TokenKind {
    TK_NONE,
    TK_ARG,
    TK_BUFLINE,
    TK_VAR,
    TK_ENV,
    TK_FUNC,
    TK_DIR,
    TK_LABEL,
    TK_LIT,
    TK_STR,
    TK_CMD
};
TokenKind token_kind(const std::string& token);

// Function names in table order (describe-functions).
std::vector<std::string> function_names();

// Environment variables: index in the sorted table, or -1.
int env_index(const std::string& name); // name without "$"
int env_count();
const char* env_name(int index);
std::string env_get(int index);
int env_set(int index, const std::string& value);

// Variables.
void push_variable_frame(Buffer* owner, int slots);
void pop_variable_frame();
size_t variable_frame_depth();
int set_local_variable(const std::string& name, const std::string& value);
void reset_user_variables();
std::string get_variable_value(const std::string& name); // "ERROR" when none
bool variable_exists(const std::string& name);

// The debugger: false when the user aborts the macro.
bool debug_line(Buffer* bp, const std::string& text, bool& pass_over);
// Shows an assignment while debugging; false when the user aborts.
bool debug_assignment(const std::string& text);
