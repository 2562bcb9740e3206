// The macro debugger: stops before each line the buffer interpreter runs,
// shows it, and acts on one key.
#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"
#include "macro/exec_state.hpp"
#include "macro/macro.hpp"

namespace {
const char* const help_text =
    "(e)val exp, (c/x)ommand, (t)rack exp, (^G)abort, <SP>exec, <META> stop debug";

// Runs a command line without disturbing $status.
void run_quietly(const std::string& line) {
    // Both values are put back because a debugger command must not alter what the macro sees. The
    // skip level is 0 during the call, so a false !if branch around the stopped line does not
    // apply to this one.
    bool saved = settings.status;
    int saved_skip = mac.skip_level;
    mac.skip_level = 0;
    execute_command_line(line);
    mac.skip_level = saved_skip;
    settings.status = saved;
}

std::string strip_leading(const std::string& text) {
    size_t p = text.find_first_not_of(" \t");
    return p == std::string::npos ? std::string() : text.substr(p);
}

// The watch command is run anew on every call, so each rebuilt line shows its current value. With
// %track at 5, buffer m and text "  add" this gives <<<[=5]m:add>>>.
std::string build_line(Buffer* bp, const std::string& text) {
    std::string shown = "<<<";
    if (!mac.track_command.empty()) {
        run_quietly(mac.track_command);
        shown += "[=" + get_variable_value("%track") + "]";
    }
    shown += bp->name + ":" + strip_leading(text) + ">>>";
    // One column stays free. The test on cols also keeps the unsigned width from wrapping when
    // cols is 0.
    size_t width = term->cols > 1 ? static_cast<size_t>(term->cols - 1) : 1;
    if (shown.size() > width) shown.resize(width);
    return shown;
}

bool is_meta_prefix(KeyCode c) {
    const KeyBinding* kb = find_binding(c);
    return kb && kb->kind == KB_COMMAND && kb->command == meta_prefix;
}

KeyCode show_and_read(const std::string& text) {
    for (;;) {
        message_force(text);
        update_display(true);
        KeyCode c = read_key();
        if (!(c & K_MOUSE)) return c;
    }
}

// Reads an expression with echo forced on; false when aborted.
bool read_expression(const char* prompt, std::string& expr) {
    // Echo is restored before the status is examined, so an aborted prompt restores it too.
    bool saved = settings.disinp;
    settings.disinp = true;
    message_force(prompt);
    int status = edit_line(expr, static_cast<int>(NSTRING), char_to_key('\r'));
    settings.disinp = saved;
    return status != ABORT;
}

// Clearing line_executing makes the command act as if typed by the user instead of on behalf of
// the macro line. With keep_status false, the $status it leaves reaches the macro.
void run_interactively(CommandFn fn, bool keep_status) {
    bool saved_cmd = settings.discmd, saved_inp = settings.disinp, saved_status = settings.status;
    bool saved_exec = mac.line_executing;
    settings.discmd = settings.disinp = true;
    mac.line_executing = false;
    fn(FALSE, 1);
    mac.line_executing = saved_exec;
    settings.discmd = saved_cmd;
    settings.disinp = saved_inp;
    if (keep_status) settings.status = saved_status;
}
} // namespace

// True lets the line run, false aborts the macro. Only 's' writes pass_over, so the caller must
// initialise it.
bool debug_line(Buffer* bp, const std::string& text, bool& pass_over) {
    std::string shown = build_line(bp, text);
    for (;;) {
        KeyCode c = show_and_read(shown);
        // The meta prefix and the abort key are tested before the switch, so they win even when
        // bound to one of its letters.
        if (is_meta_prefix(c)) {
            settings.debug = false;
            return true;
        }
        if (c == binds.abort_key) return false;
        switch (c) {
        case ' ':
            return true;
        case 's':
            pass_over = true;
            settings.debug = false;
            return true;
        case '?':
            shown = help_text;
            break;
        case 'e': {
            std::string expr;
            if (read_expression("Exp:", expr)) {
                // The value travels through %track, so 'e' overwrites that variable; a watch sets
                // it again when the line is next built.
                run_quietly("set %track " + expr);
                message_force(" = [" + get_variable_value("%track") + "]");
                update_display(true);
                read_key();
            }
            break;
        }
        case 't': {
            std::string expr;
            // An aborted prompt keeps the previous watch.
            if (read_expression("Exp: ", expr)) mac.track_command = "set %track " + expr;
            shown = build_line(bp, text);
            break;
        }
        case 'c':
            run_interactively(execute_command_line, false);
            shown = build_line(bp, text);
            break;
        case 'x':
            run_interactively(execute_named_command, true);
            shown = build_line(bp, text);
            break;
        default:
            term->beep();
            shown = build_line(bp, text);
            break;
        }
    }
}

// Any key but the abort key continues, and mouse events count as keys here, unlike in
// show_and_read.
bool debug_assignment(const std::string& text) {
    message_force(text);
    update_display(true);
    if (read_key() == binds.abort_key) {
        message_force("[Macro aborted]");
        return false;
    }
    return true;
}
