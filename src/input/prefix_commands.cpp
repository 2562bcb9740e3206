// The commands the key reader itself knows: the meta and ^X prefixes, which
// the prompts and the loop recognise in a binding, and abort-command.
#include "core/core.hpp"
#include "display/display.hpp"
#include "input/kbd_macro.hpp"
#include "input/keys.hpp"
#include "input/prompt.hpp"

int abort_command(int, int) {
    term->beep();
    stop_keyboard_macro();
    message_write("[Aborted]");
    return ABORT;
}

int meta_prefix(int f, int n) {
    ed.pending_prefix |= K_META;
    ed.pending_f = f;
    ed.pending_n = n;
    return TRUE;
}

int ctlx_prefix(int f, int n) {
    ed.pending_prefix |= K_CTLX;
    ed.pending_f = f;
    ed.pending_n = n;
    return TRUE;
}
