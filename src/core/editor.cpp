// The editor's current state, the reset registry and the refusals.
#include "core/editor.hpp"

#include <vector>

#include "core/services.hpp"

EditorState ed;
Settings settings;

namespace {
// The vector is built on first call, so StateReset objects in other files can register during
// static initialisation, whatever order those files are initialised in.
std::vector<void (*)()>& reset_functions() {
    static std::vector<void (*)()> functions;
    return functions;
}
} // namespace

StateReset::StateReset(void (*fn)()) {
    reset_functions().push_back(fn);
}

void reset_editor_state() {
    // This overwrites the raw pointers without freeing what they point to; the registered
    // functions then run with ed and settings already fresh.
    ed = EditorState{};
    settings = Settings{};
    for (auto fn : reset_functions()) fn();
}

int request_exit(int status) {
    settings.gflags |= GFLAG_EXITING;
    ed.exit_status = status;
    ed.exit_requested = true;
    return TRUE;
}

int view_refusal() {
    notice_beep();
    notice("[Key illegal in VIEW mode]");
    return FALSE;
}

int restricted_refusal() {
    notice_beep();
    notice("[That command is RESTRICTED]");
    return FALSE;
}

bool in_view_mode() {
    // With no current buffer this is false, so refuse_in_view lets the command go on.
    return ed.current_buffer && (ed.current_buffer->modes & MD_VIEW);
}

bool refuse_in_view() {
    if (!in_view_mode()) return false;
    view_refusal();
    return true;
}
