// The key binding table: a packed array searched linearly, in the order the
// listings show, plus the hooks and the keys with special roles.
#include "input/bindings.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/command_index.hpp"
#include "input/keymap.hpp"

BindingState binds;
Hooks hooks;

namespace {
StateReset reset_bindings([] {
    binds = BindingState{};
    hooks = Hooks{};
});

int used_count() {
    int n = 0;
    while (n < NBINDS && binds.table[n].kind != KB_NONE) ++n;
    return n;
}

void remove_slot(int i) {
    int last = used_count() - 1;
    binds.table[i] = binds.table[last];
    binds.table[last] = KeyBinding{};
}
} // namespace

void init_bindings() {
    binds = BindingState{};
    int slot = 0;
    for (int i = 0; i < initial_key_map_size; ++i) {
        CommandFn fn = command_by_name(initial_key_map[i].command);
        if (!fn) {
            // A key map row naming no command is a build error in spirit.
            std::fprintf(stderr, "quorvex: key map names unknown command %s\n",
                         initial_key_map[i].command);
            std::abort();
        }
        binds.table[slot++] = {text_to_key(initial_key_map[i].key), KB_COMMAND, fn, nullptr};
    }
}

void init_hooks() {
    CommandFn nop_fn = command_by_name("nop");
    KeyBinding nop_binding{0, KB_COMMAND, nop_fn, nullptr};
    hooks.readhook = hooks.cmdhook = hooks.writehook = nop_binding;
    hooks.bufhook = hooks.exbhook = hooks.exithook = nop_binding;
    hooks.wraphook = {0, KB_COMMAND, command_by_name("wrap-word"), nullptr};
}

KeyBinding* find_binding(KeyCode c) {
    for (KeyBinding* kb = binds.table; kb->kind != KB_NONE; ++kb)
        if (kb->key == c) return kb;
    return nullptr;
}

const char* binding_target_name(const KeyBinding* kb) {
    if (!kb) return nullptr;
    if (kb->kind == KB_COMMAND) return command_name_of(kb->command);
    if (kb->kind == KB_PROCEDURE)
        for (Buffer* bp = ed.buffer_list; bp; bp = bp->next)
            if (bp == kb->procedure) return bp->name.c_str();
    return nullptr;
}

std::string key_binding_name(std::string_view key_text) {
    const char* name = binding_target_name(find_binding(text_to_key(key_text)));
    return name ? name : "ERROR";
}

int store_binding(KeyCode c, int kind, CommandFn command, Buffer* procedure) {
    int i = 0;
    for (; binds.table[i].kind != KB_NONE; ++i)
        if (binds.table[i].key == c) {
            binds.table[i].kind = kind;
            binds.table[i].command = command;
            binds.table[i].procedure = procedure;
            return TRUE;
        }
    if (i >= NBINDS) {
        message_write("Binding table FULL!");
        return FALSE;
    }
    binds.table[i] = {c, kind, command, procedure};
    binds.table[i + 1] = KeyBinding{};
    return TRUE;
}

int unbind_key_code(KeyCode c) {
    for (int i = 0; binds.table[i].kind != KB_NONE; ++i)
        if (binds.table[i].key == c) {
            remove_slot(i);
            return TRUE;
        }
    return FALSE;
}

void unbind_procedure(Buffer* bp) {
    for (int i = 0; binds.table[i].kind != KB_NONE;) {
        if (binds.table[i].kind == KB_PROCEDURE && binds.table[i].procedure == bp)
            remove_slot(i);
        else
            ++i;
    }
    // A hook bound to the buffer would run freed memory: it becomes unset.
    for (KeyBinding* hook : {&hooks.readhook, &hooks.wraphook, &hooks.cmdhook, &hooks.writehook,
                             &hooks.bufhook, &hooks.exbhook, &hooks.exithook})
        if (hook->kind == KB_PROCEDURE && hook->procedure == bp) *hook = KeyBinding{};
}

int set_binding_from_name(KeyBinding& kb, std::string_view name) {
    if (name.empty()) {
        kb.kind = KB_NONE;
        return TRUE;
    }
    if (CommandFn fn = command_by_name(name)) {
        kb.kind = KB_COMMAND;
        kb.command = fn;
        kb.procedure = nullptr;
        return TRUE;
    }
    // Reading a hook gives a procedure's name with its brackets; taking that
    // text back as it is makes "set $hook $hook" keep the hook.
    bool has_brackets = name.size() > 2 && name.front() == '[' && name.back() == ']';
    std::string bracketed;
    if (!has_brackets) bracketed += '[';
    bracketed.append(name.data(), name.size());
    if (!has_brackets) bracketed += ']';
    if (Buffer* bp = find_buffer(bracketed, false, 0)) {
        kb.kind = KB_PROCEDURE;
        kb.procedure = bp;
        kb.command = nullptr;
        return TRUE;
    }
    message_write("[No such function]");
    return FALSE;
}

int (*procedure_runner)(Buffer* bp) = nullptr;

int run_binding(const KeyBinding& kb, int f, int n) {
    switch (kb.kind) {
    case KB_COMMAND:
        record_undo(UNDO_CMND, 1, 0);
        return kb.command(f, n);
    case KB_PROCEDURE: {
        Buffer* bp = kb.procedure;
        for (int i = 0; i < n; ++i) {
            if (i > 0 && abort_key_typed()) return stopped_by_abort_key();
            int status = procedure_runner ? procedure_runner(bp) : FALSE;
            if (status != TRUE) return status;
        }
        return TRUE;
    }
    default:
        return TRUE;
    }
}

int run_hook(const KeyBinding& kb) {
    // The default hooks run nop. An undo boundary for it before every key
    // would split each run of typed characters into one entry per key, so
    // a hook that does nothing leaves the log alone.
    if (kb.kind == KB_NONE) return TRUE;
    if (kb.kind == KB_COMMAND && kb.command == command_by_name("nop")) return TRUE;
    return run_binding(kb, FALSE, 1);
}

int binding_count() {
    return used_count();
}

KeyCode key_of_command(CommandFn fn) {
    for (KeyBinding* kb = binds.table; kb->kind != KB_NONE; ++kb)
        if (kb->kind == KB_COMMAND && kb->command == fn) return kb->key;
    return 0;
}

namespace {
const bool registered = [] {
    services.buffer_killed = unbind_procedure;
    return true;
}();
} // namespace
