// The commands that inspect and change the key binding table: describe-key,
// bind-to-key, macro-to-key, unbind-key, and the binding lists of
// describe-bindings and apropos.
#include <string>

#include "command/alt_keys.hpp"
#include "command/command_decls.hpp"
#include "command/commands.hpp"
#include "command/loop.hpp"
#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"
#include "macro/macro.hpp"

namespace {

constexpr size_t NAME_FIELD = 25; // the key names of a listing start here
const char* const BINDING_LIST = "Binding list";

// Commands whose key is a single key with a role of its own.
bool takes_raw_key(CommandFn fn) {
    return fn == meta_prefix || fn == ctlx_prefix || fn == universal_argument ||
           fn == abort_command;
}

// Returns the address of the binds field that holds the command's own key, so bind_to_key can
// write the new key through it. Null means the command has no such field. meta_prefix also gives
// null here, because bind_to_key sets its two fields itself.
KeyCode* special_key_of(CommandFn fn) {
    if (fn == universal_argument) return &binds.repeat_key;
    if (fn == abort_command) return &binds.abort_key;
    if (fn == quote_character) return &binds.quote_key;
    return nullptr;
}

void unbind_command(CommandFn fn) {
    // Asks for the command's key again after each removal and stops at 0, so a command bound to
    // several keys loses them all. The loop ends only because each pass takes the key just found
    // out of the table.
    for (KeyCode k; (k = key_of_command(fn)) != 0;) unbind_key_code(k);
}

// One entry per binding of the target: the name padded to the key column
// on the first line, the key column alone on the others.
bool list_target(Buffer* bp, const std::string& name, int kind, CommandFn fn, Buffer* proc) {
    std::string line = name;
    bool any = false;
    // The table ends at the first KB_NONE entry, not at a count. A command entry is matched by
    // function pointer and a procedure entry by its buffer, so the argument for the other kind may
    // be null.
    for (const KeyBinding* kb = binds.table; kb->kind != KB_NONE; ++kb) {
        if (kb->kind != kind || (kind == KB_COMMAND ? kb->command != fn : kb->procedure != proc))
            continue;
        // A 12-character name gets 13 spaces and its key starts at column 25. After the first
        // match the line is empty, so this gives 25 spaces and puts further keys under the first.
        // A name of 25 characters or more is not cut.
        if (line.size() < NAME_FIELD) line.resize(NAME_FIELD, ' ');
        line += key_to_text(kb->key);
        if (buffer_append_line(bp, line) != TRUE) return false;
        line.clear();
        any = true;
    }
    // A target without any key still gets a line, holding the bare name. False therefore means
    // that a line could not be appended, not that nothing was bound.
    return any || buffer_append_line(bp, line) == TRUE;
}

// The editor's own list buffers are bracketed like procedures but are not.
bool is_procedure_buffer(const Buffer* bp) {
    if (bp->name.empty() || bp->name[0] != '[') return false;
    return bp != ed.list_buffers_buffer && bp != ed.list_screens_buffer &&
           bp != ed.list_undos_buffer && bp->name != "[Completion list]";
}

// Shared by describe_bindings and apropos. An empty filter is found at position 0 of every name,
// so it lists everything. The filter is a plain, case-sensitive substring.
int build_binding_list(const std::string& filter) {
    Buffer* bp = find_buffer(BINDING_LIST, true, BF_INVISIBLE);
    // The list buffer is reused from one call to the next, so the old listing has to be cleared
    // before lines are appended.
    if (!bp || clear_buffer(bp) != TRUE) {
        message_write("Can not display binding list");
        return FALSE;
    }
    message_write("[Building binding list]");
    auto passes = [&](const std::string& name) { return name.find(filter) != std::string::npos; };
    for (const CommandEntry& ce : command_table) {
        if (passes(ce.name) && !list_target(bp, ce.name, KB_COMMAND, ce.function, nullptr))
            return FALSE;
    }
    bool separated = false;
    for (Buffer* pp = ed.buffer_list; pp; pp = pp->next) {
        if (!is_procedure_buffer(pp) || !passes(pp->name)) continue;
        // The blank line goes in only when a first matching procedure turns up, so a list without
        // procedures has no trailing gap.
        if (!separated && buffer_append_line(bp, "") != TRUE) return FALSE;
        separated = true;
        if (!list_target(bp, pp->name, KB_PROCEDURE, nullptr, pp)) return FALSE;
    }
    // An empty pop-up would say nothing; the message says what happened.
    if (bp->first_line() == bp->header_line) {
        message_write("[No match for %s]", filter.c_str());
        return FALSE;
    }
    int status = show_list_buffer(bp);
    if (status == TRUE) message_erase();
    return status;
}

} // namespace

// In a running macro line the key is the next argument, spelled as text, and raw plays no part. A
// result of 0 stands for no key, and the commands that change bindings stop on it.
KeyCode read_binding_key(bool raw) {
    if (macro_line_executing()) {
        std::string name;
        if (read_macro_argument(name) != TRUE) return 0;
        return text_to_key(name);
    }
    return raw ? read_key() : read_command_key();
}

int describe_key(int, int) {
    message_write(": describe-key ");
    KeyCode c = read_binding_key(false);
    // Null here means the key is bound neither directly nor through its alternative; the text then
    // says "Not Bound", with a further hint for a wheel key.
    const char* target = binding_target_name(find_binding_or_alt(c));
    std::string text = key_to_text(c) + " " + (target ? target : "Not Bound");
    if (KeyCode alt = alt_stand_in(c)) text += " (as " + key_to_text(alt) + ")";
    if (!target && is_wheel_key(c)) text += " (scrolls the window under the mouse)";
    echo_text(text);
    return TRUE;
}

int bind_to_key(int, int) {
    std::string name;
    int status = complete_name(": bind-to-key ", nullptr, CMP_COMMAND, NREPLY, name);
    // Only ABORT ends the command without a message. Any other failed answer leaves fn null and is
    // reported just like an unknown name.
    if (status == ABORT) return ABORT;
    CommandFn fn = status == TRUE ? command_by_name(name) : nullptr;
    if (!fn) {
        message_write("[No such function]");
        return FALSE;
    }
    bool interactive = !macro_line_executing();
    if (interactive) echo_text(" ");
    KeyCode c = read_binding_key(takes_raw_key(fn));
    if (c == 0) return FALSE;
    if (interactive) echo_text(key_to_text(c));

    KeyCode* special = special_key_of(fn);
    // The old keys go before the new one is stored, so a command with a key field of its own does
    // not gather several bindings. The field itself is written only after store_binding has
    // succeeded.
    if (special) unbind_command(fn);
    if (store_binding(c, KB_COMMAND, fn, nullptr) != TRUE) return FALSE;
    if (special) *special = c;
    if (fn == meta_prefix) binds.sterm = binds.isterm = c;
    return TRUE;
}

int macro_to_key(int, int) {
    std::string name;
    // Room for the name in brackets, as the procedure's buffer is named.
    int status = prompt_line(": macro-to-key ", name, NBUFN - 2);
    if (status != TRUE) return status;
    // The lookup must not create the buffer: an unknown name has to end in the message below. The
    // binding then keeps the buffer pointer, which list_target later compares with the buffers it
    // lists.
    Buffer* proc = find_buffer("[" + name + "]", false, 0);
    if (!proc) {
        message_write("Macro not defined");
        return FALSE;
    }
    bool interactive = !macro_line_executing();
    if (interactive) message_write(": macro-to-key %s ", name.c_str());
    KeyCode c = read_binding_key(false);
    if (c == 0) return FALSE;
    if (interactive) echo_text(key_to_text(c));
    return store_binding(c, KB_PROCEDURE, nullptr, proc);
}

int unbind_key(int, int) {
    message_write(": unbind-key ");
    KeyCode c = read_binding_key(false);
    if (c == 0) return FALSE;
    echo_text(key_to_text(c));
    if (unbind_key_code(c) != TRUE) {
        message_write("[Key not bound]");
        return FALSE;
    }
    return TRUE;
}

int describe_bindings(int, int) {
    return build_binding_list("");
}

int apropos(int, int) {
    std::string filter;
    int status = prompt_line("Apropos string: ", filter, NREPLY_SHORT);
    // Only ABORT stops the listing; any other status goes on with the filter as it stands, and an
    // empty one lists every binding.
    if (status == ABORT) return ABORT;
    return build_binding_list(filter);
}
