// User variables in their frames, the name lookup shared with the
// environment variables, and the commands that set, declare, show and list
// variables.
#include <memory>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"
#include "macro/exec_state.hpp"
#include "macro/macro.hpp"

namespace {
// The size of the global frame, which never grows: with 512 names in use, a new one finds no free
// slot and the assignment fails.
constexpr int GLOBAL_SLOTS = 512;

// A slot is claimed by its name before it is given a value. Until then it reads as "ERROR",
// whereas a slot set to the empty string reads as empty; has_value keeps the two apart.
struct Slot {
    std::string name; // empty: free
    bool has_value = false;
    std::string value;
};

struct Frame {
    Buffer* owner = nullptr; // none for the global frame
    std::vector<Slot> slots;
};

// frames[0] is the global frame; the back is the innermost.
std::vector<Frame>& frames() {
    // Built on first use, and again after a reset has emptied it, so callers always find a global
    // frame at index 0.
    static std::vector<Frame> stack;
    if (stack.empty()) stack.push_back(Frame{nullptr, std::vector<Slot>(GLOBAL_SLOTS)});
    return stack;
}

// frames() may add a global frame just before the swap discards it; the next call builds a fresh
// one.
StateReset reset_frames([] { std::vector<Frame>().swap(frames()); });

enum RefKind { REF_NONE, REF_ENV, REF_USER };
// Places are held as indexes rather than pointers, so they survive the stack being reallocated by
// a push, but not the popping of their frame.
struct VarRef {
    RefKind kind = REF_NONE;
    int index = 0; // environment table index
    size_t frame = 0, slot = 0;
};

// Names are cut alike when stored and when looked up, so two names that agree in their first
// NVSIZE characters are one variable.
std::string cut_name(const std::string& name) {
    return name.substr(0, NVSIZE);
}

// Scope 0 looks through the frames and creates nothing; 1 looks and creates in the innermost frame
// alone; 2 looks from the innermost outward and creates in the global frame. With three frames,
// scope 2 tries 2, 1, 0 and creates in 0, while scope 1 stays in 2.
VarRef find_user(const std::string& bare, int scope) {
    auto& st = frames();
    std::string name = cut_name(bare);
    size_t lowest = scope == 1 ? st.size() - 1 : 0;
    for (size_t f = st.size(); f-- > lowest;)
        for (size_t s = 0; s < st[f].slots.size(); ++s)
            if (!st[f].slots[s].name.empty() && st[f].slots[s].name == name)
                return {REF_USER, 0, f, s};
    // An empty name marks a free slot, so it can't be stored as a variable.
    if (scope == 0 || name.empty()) return {};
    size_t target = scope == 1 ? st.size() - 1 : 0;
    for (size_t s = 0; s < st[target].slots.size(); ++s) {
        Slot& slot = st[target].slots[s];
        if (slot.name.empty()) {
            slot.name = name;
            slot.has_value = false;
            slot.value.clear();
            return {REF_USER, 0, target, s};
        }
    }
    return {};
}

// Resolves a written name to its place. "$" goes to the environment table and "%" to the frames;
// "&ind" evaluates the next token of the executing line and starts over with the result. If %p
// holds "%q", then "&ind %p" refers to %q.
VarRef find_variable(const std::string& name, int scope) {
    for (std::string current = name;;) {
        if (current.empty()) return {};
        if (current[0] == '$') {
            int idx = env_index(current.substr(1));
            return idx < 0 ? VarRef{} : VarRef{REF_ENV, idx, 0, 0};
        }
        if (current[0] == '%') return find_user(current.substr(1), scope);
        if (current[0] == '&' && current.substr(1, 3) == "ind") {
            std::string value;
            // This moves the read position of the macro line, so resolving such a name twice would
            // consume two tokens.
            if (!evaluate_token(next_raw_token(), value)) return {};
            current = value;
            continue;
        }
        return {};
    }
}

// The reference must not be REF_NONE: its zero indexes would overwrite the first global slot. The
// value "ERROR" is stored like another, but the result is FALSE, so a failed expression fails its
// assignment too.
int set_variable(const VarRef& ref, const std::string& value) {
    if (ref.kind == REF_ENV) return env_set(ref.index, value);
    Slot& slot = frames()[ref.frame].slots[ref.slot];
    slot.value = value;
    slot.has_value = true;
    return value == "ERROR" ? FALSE : TRUE;
}

std::string value_of(const VarRef& ref) {
    if (ref.kind == REF_ENV) return env_get(ref.index);
    if (ref.kind == REF_NONE) return "ERROR";
    const Slot& slot = frames()[ref.frame].slots[ref.slot];
    return slot.has_value ? slot.value : "ERROR";
}

int no_such_variable(const std::string& name) {
    message_write("%%No such variable as '%s'", name.c_str());
    return FALSE;
}

// The variable name of set, global, local and display: a token as written
// on a macro line, else the answer to the prompt.
int read_variable_name(const char* prompt, std::string& name) {
    if (macro_line_executing()) {
        // Taken raw, because evaluating the token would give the variable's value instead of its
        // name.
        name = cut_variable_name(next_raw_token());
        return TRUE;
    }
    int status = prompt_line(prompt, name, static_cast<int>(NVSIZE + 2));
    return status;
}

int declare(const char* prompt, int scope, const char* echo) {
    std::string name;
    int status = read_variable_name(prompt, name);
    if (status != TRUE) return status;
    VarRef ref = find_variable(name, scope);
    if (ref.kind == REF_NONE) return no_such_variable(name);
    // A declared variable holds the empty string, not "ERROR"; one that already existed loses its
    // value.
    set_variable(ref, "");
    if (settings.debug && name != "%track" && !debug_assignment(std::string(echo) + name + ")))"))
        return FALSE;
    return TRUE;
}

// Lines up the values in the list: "%x" gets 12 spaces, and a name of 14 bytes or more gets none.
std::string padded(const std::string& name) {
    return name.size() < 14 ? name + std::string(14 - name.size(), ' ') : name;
}

Buffer* list_buffer(const char* name, const char* failure) {
    Buffer* bp = find_buffer(name, true, BF_INVISIBLE);
    if (!bp || clear_buffer(bp) != TRUE) {
        message_write("%s", failure);
        return nullptr;
    }
    return bp;
}

// For a buffer m with parameters a and b this gives "----- Defined in m(a, b) -----".
std::string frame_header(const Frame& fr) {
    if (!fr.owner) return "----- Global User Variables -----";
    std::string text = "----- Defined in " + fr.owner->name;
    if (!fr.owner->param_names.empty()) {
        text += "(";
        for (size_t k = 0; k < fr.owner->param_names.size(); ++k)
            text += (k ? ", " : "") + fr.owner->param_names[k];
        text += ")";
    }
    return text + " -----";
}
} // namespace

// The slot count is the frame's fixed capacity and must not be negative. The owner is kept as a
// plain pointer and read again when variables are listed.
void push_variable_frame(Buffer* owner, int slots) {
    frames().push_back(Frame{owner, std::vector<Slot>(static_cast<size_t>(slots))});
}

// Counts the global frame, so the depth is 1 when nothing has been pushed.
size_t variable_frame_depth() {
    return frames().size();
}

// The global frame stays, so a surplus pop does nothing.
void pop_variable_frame() {
    if (frames().size() > 1) frames().pop_back();
}

// Creates the name in the innermost frame even when an outer one has it, hiding the outer variable
// until the pop.
int set_local_variable(const std::string& name, const std::string& value) {
    VarRef ref = find_variable(name, 1);
    if (ref.kind == REF_NONE) return no_such_variable(name);
    return set_variable(ref, value);
}

// Unlike find_variable, this doesn't follow "&ind" and leaves the macro line's position alone.
std::string get_variable_value(const std::string& name) {
    if (name.empty()) return "ERROR";
    if (name[0] == '$') {
        int idx = env_index(name.substr(1));
        return idx < 0 ? "ERROR" : env_get(idx);
    }
    if (name[0] == '%') return value_of(find_user(name.substr(1), 0));
    return "ERROR";
}

bool variable_exists(const std::string& name) {
    return find_variable(name, 0).kind != REF_NONE;
}

int set_variable_by_name(const std::string& name, const std::string& value) {
    VarRef ref = find_variable(name, 2);
    if (ref.kind == REF_NONE) return no_such_variable(name);
    return set_variable(ref, value);
}

int set(int f, int n) {
    std::string name;
    int status = read_variable_name("Variable to set: ", name);
    if (status != TRUE) return status;
    // The name is resolved before the value is read, since "&ind" takes its token from the line
    // ahead of the value.
    VarRef ref = find_variable(name, 2);
    if (ref.kind == REF_NONE) return no_such_variable(name);
    std::string value;
    if (f) {
        value = int_to_text(n);
    } else {
        status = prompt_line("Value: ", value, static_cast<int>(NSTRING));
        if (status == ABORT) return ABORT;
        if (status != TRUE) value.clear();
        // On a macro line a FALSE answer leaves the variable untouched; at the keyboard it stores
        // an empty value.
        if (status == FALSE && macro_line_executing()) return FALSE;
    }
    // The assignment is made before the debug step, so a refusal there returns FALSE with the new
    // value already in place.
    status = set_variable(ref, value);
    if (settings.debug && name != "%track" &&
        !debug_assignment("(((" + name + " <- " + value + ")))"))
        return FALSE;
    return status;
}

int global(int, int) {
    return declare("Global variable to declare: ", 2, "(((Globally declare ");
}

int local(int, int) {
    return declare("Local variable to declare: ", 1, "(((Locally declare ");
}

int display(int, int) {
    std::string name;
    int status = read_variable_name("Variable to display: ", name);
    if (status != TRUE) return status;
    VarRef ref = find_variable(name, 0);
    if (ref.kind == REF_NONE) return no_such_variable(name);
    message_force(name + " = " + value_of(ref));
    update_display(true);
    return TRUE;
}

int describe_variables(int, int) {
    Buffer* bp = list_buffer("Variable list", "Can not display variable list");
    if (!bp) return FALSE;
    message_write("[Building variable list]");
    for (int k = 0; k < env_count(); ++k)
        buffer_append_line(bp, padded(std::string("$") + env_name(k)) + env_get(k));
    auto& st = frames();
    // Innermost frame first, the global one last, the order in which a lookup meets them.
    for (size_t f = st.size(); f-- > 0;) {
        buffer_append_line(bp, "");
        buffer_append_line(bp, frame_header(st[f]));
        for (const Slot& slot : st[f].slots)
            if (!slot.name.empty())
                buffer_append_line(bp, padded("%" + slot.name) +
                                           (slot.has_value ? slot.value : "ERROR"));
    }
    show_list_buffer(bp);
    message_erase();
    return TRUE;
}

int describe_functions(int, int) {
    Buffer* bp = list_buffer("Function list", "Can not display function list");
    if (!bp) return FALSE;
    message_write("[Building function list]");
    for (const std::string& name : function_names()) buffer_append_line(bp, "&" + name);
    buffer_append_line(bp, "");
    show_list_buffer(bp);
    message_erase();
    return TRUE;
}

// Drops the pushed frames along with the global one, so a VarRef obtained earlier must not be used
// afterwards.
void init_variables() {
    std::vector<Frame>().swap(frames());
}

void reset_user_variables() {
    init_variables();
}
