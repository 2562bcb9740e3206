// The command loop: read a key with its numeric argument, then run its
// binding or insert it.
#include "command/loop.hpp"
#include "syntax/syntax.hpp"

#include <ctime>

#include "command/alt_keys.hpp"
#include "command/command_guard.hpp"
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "files/files.hpp"
#include "input/input.hpp"

namespace {

bool is_digit(KeyCode c) {
    return c >= '0' && c <= '9';
}

// 32-bit arithmetic that wraps instead of overflowing.
int wrap_mul_add(int a, int m, int add) {
    // The work is done on unsigned values, where wrapping is defined; signed overflow would be
    // undefined behaviour. With m = 10 it appends a digit (5, 10, 3 gives 53), and with add = 0 it
    // applies a sign.
    return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(m) +
                            static_cast<uint32_t>(add));
}

void show_arg(int value) {
    message_write("Arg: %d", value);
}

void pause_for_key() {
    message_force("\n--- Press any key to Continue ---");
    // The key typed here only ends the pause and is not run as a command. The screen is marked as
    // garbage first so that update_display draws it anew over the text that was waiting to be
    // read.
    read_raw_key();
    mark_screen_garbage();
    update_display(false);
    message_erase_forced();
    ed.pause_pending = false;
}

void watch_the_clock() {
    // Waiting keys come first: the clock and position are looked at again on a later pass of the
    // loop.
    if (term->typeahead()) return;
    if (settings.timeflag) {
        char now[8];
        std::time_t t = std::time(nullptr);
        std::strftime(now, sizeof now, "%H:%M", std::localtime(&t));
        if (disp.last_time_shown != now) mark_all_windows(UPD_MODE);
    }
    if (settings.posflag) mark_all_windows(UPD_MODE);
}

// Meta digits: ESC 5 0 gives 50, ESC - gives a sign alone (n = 0).
KeyCode read_meta_argument(KeyCode c, int& n) {
    int value = 0, sign = 1;
    c &= ~K_META;
    while (is_digit(c) || c == '-') {
        if (c == '-') {
            // A sign counts only as the first character. In "5-" or "--" the last "-" ends the
            // argument and is returned as the key to run.
            if (sign == -1 || value != 0) break;
            sign = -1;
            message_write("Arg:");
        } else {
            value = wrap_mul_add(value, 10, c - '0');
            // While only a sign, or a sign and zeros, has been typed, the prompt shows no number;
            // after "-5" it shows -5.
            if (value == 0 && sign == -1)
                message_write("Arg:");
            else
                show_arg(wrap_mul_add(sign, value, 0));
        }
        c = read_key();
    }
    n = wrap_mul_add(sign, value, 0);
    return c;
}

// The universal argument: ^U is 4, each further ^U multiplies by 4, digits
// replace the value, "-" negates.
KeyCode read_universal_argument(int& n) {
    n = 4;
    int m = 0;
    show_arg(4);
    KeyCode c;
    for (;;) {
        c = read_key();
        if (c == binds.repeat_key) {
            int product = wrap_mul_add(n, 4, 0);
            // Multiplying must not change the sign. Fifteen ^U give 4^15 = 1073741824; the
            // sixteenth wraps to 0, fails the comparison and starts again at 1. An n of 0, as
            // after "-", stays 0.
            n = ((product > 0) != (n > 0)) ? 1 : product;
        } else if (c == '-') {
            // m is 0 before any digit or sign, 1 after a digit and -1 after "-". A "-" that comes
            // once m is set ends the argument and is returned as the next key.
            if (m != 0) break;
            n = 0;
            m = -1;
        } else if (is_digit(c)) {
            // The first digit drops the multiplied value: ^U ^U 7 gives 7, not 167. After "-" n is
            // already 0 and m must stay -1, so this step is passed over.
            if (m == 0) {
                n = 0;
                m = 1;
            }
            n = wrap_mul_add(n, 10, c - '0');
        } else {
            break;
        }
        show_arg(m >= 0 ? n : (n ? wrap_mul_add(n, -1, 0) : -1));
    }
    // The sign is applied last: ^U - 5 collects 5 and gives -5, while ^U - alone gives -1.
    if (m == -1) n = n ? wrap_mul_add(n, -1, 0) : -1;
    return c;
}

int insert_typed(int c, int n) {
    Buffer* bp = ed.current_buffer;
    if (bp->modes & MD_CMODE) {
        if (c == '}') return insert_close_brace(c, n);
        if (c == '#') return insert_pound();
    }
    return line_insert(n, c);
}

// A tab wider than one column at the point is kept, and the typed character goes in before it.
// With tabs of 8, column 3 keeps the tab (3 is not 7); at column 7 the tab fills one column and is
// replaced. Replace mode replaces it at any column.
bool keeps_tab_under_point(int c_under) {
    int h = settings.hardtab;
    return !(ed.current_buffer->modes & MD_REP) && c_under == '\t' && h != 0 &&
           current_column() % h != h - 1;
}

// Overwrite and replace modes: type over the characters of the line.
int overwrite_typed(int c, int& n) {
    Window* wp = ed.current_window;
    int status = TRUE;
    // The later bytes of a UTF-8 character just typed complete it: the
    // character under the point went when its first byte came.
    if (utf8_mode() && (c & 0xc0) == 0x80) return status;
    // n counts down through the reference, so self_insert learns how many characters are left once
    // the line end is reached. Typing 5 over the last 3 characters leaves 2 to be inserted.
    while (n > 0 && wp->dot.offset < wp->dot.line->used() && status == TRUE) {
        int under = static_cast<unsigned char>(wp->dot.line->text()[wp->dot.offset]);
        if (!keeps_tab_under_point(under)) {
            record_undo(UNDO_CPOS, 0, 0);
            // The length runs to the next character's offset, so a character of several bytes is
            // deleted whole.
            line_delete(next_char_offset(wp->dot.line, wp->dot.offset) - wp->dot.offset, FALSE);
        }
        status = insert_typed(c, 1);
        --n;
    }
    return status;
}

// The terminal changed size: the current screen is fitted to it (should
// the window commands refuse, the size is taken all the same) and drawn
// again.
void follow_resize() {
    const TerminalSize size = term->size();
    if (!ed.current_window) { // still starting: nothing to refit yet
        term->last_row = size.rows - 1;
        term->cols = size.cols;
        return;
    }
    display_resized();
    if (size.cols != term->cols) {
        change_screen_width(TRUE, size.cols);
        if (term->cols != size.cols) {
            // Taken by hand when change_screen_width did not bring the width about. For 120
            // columns the margin is 12 and the scroll size 120 - 24 = 96.
            term->cols = size.cols;
            term->margin = size.cols / 10;
            term->scroll_size = size.cols - 2 * (size.cols / 10);
        }
    }
    if (size.rows - 1 != term->last_row) {
        change_screen_size(TRUE, size.rows);
        term->last_row = size.rows - 1;
    }
    mark_screen_garbage();
    update_display(true);
}

} // namespace

void follow_terminal_event(char event) {
    if (event == TERMINAL_RESIZED) {
        follow_resize();
    } else if (event == TERMINAL_CONTINUED) {
        mark_screen_garbage();
        if (ed.current_window) update_display(true);
    }
}

int self_insert(KeyCode c, int, int n) {
    Buffer* bp = ed.current_buffer;
    // A space in wrap mode is where a long line gets broken. The hook runs before the space goes
    // in and only when the point is past fillcol, and a buffer in VIEW mode is left alone.
    if (c == ' ' && (bp->modes & MD_WRAP) && settings.fillcol > 0) {
        if (n < 0) {
            ed.last_command_flags = 0;
            return FALSE;
        }
        if (current_column() > settings.fillcol && !(bp->modes & MD_VIEW)) run_hook(hooks.wraphook);
    }
    if (n <= 0) {
        ed.last_command_flags = 0;
        return n == 0 ? TRUE : FALSE;
    }
    ed.this_command_flags = 0;
    int status = TRUE;
    Window* wp = ed.current_window;
    // Overwriting needs a character under the point; at the line end the text is simply inserted.
    // What overwrite_typed leaves in n is inserted by the next step.
    if ((bp->modes & (MD_OVER | MD_REP)) && wp->dot.offset < wp->dot.line->used())
        status = overwrite_typed(c, n);
    if (n > 0) status = insert_typed(c, n);

    if ((bp->modes & MD_ABBREV) && settings.abquick && typed_word_is_abbrev()) expand_typed_word();
    if ((bp->modes & MD_CMODE) && (c == ')' || c == ']' || c == '}')) fence_flash(c);
    if (bp->modes & MD_ASAVE) {
        // The countdown drops once per call, not per character, so a repeat count of 10 costs one
        // step. At zero the screen is updated, the buffer saved and the count refilled from asave.
        if (--settings.acount <= 0) {
            update_display(true);
            save_current_buffer();
            settings.acount = settings.asave;
        }
    }
    ed.last_command_flags = ed.this_command_flags;
    return status;
}

int execute_key(KeyCode c, int f, int n) {
    if (const KeyBinding* kb = find_binding_or_alt(c)) {
        expand_typed_word();
        // A prefix key returns before the flags are touched, so last_command_flags still describes
        // the command before it when the second key runs.
        if (kb->kind == KB_COMMAND && (kb->command == meta_prefix || kb->command == ctlx_prefix))
            return kb->command(f, n);
        ed.this_command_flags = 0;
        int status = run_binding(*kb, f, n);
        // Commands leave their marks in this_command_flags. It is cleared before the run and
        // handed on afterwards, so each command sees only what the one before it left.
        ed.last_command_flags = ed.this_command_flags;
        return status;
    }
    // Word characters are collected for abbreviations; any other unbound key ends the word and
    // gives it the chance to expand before the key takes effect.
    if (c <= 0xff && is_word_char(c))
        save_typed_char(c);
    else
        expand_typed_word();
    if (is_wheel_key(c)) return mouse_wheel(c);
    if (c < 0x20 || c > 0xff) {
        term->beep();
        message_write("[Key not bound]");
        ed.last_command_flags = 0;
        return FALSE;
    }
    return self_insert(c, f, n);
}

int edit_loop() {
    if (!ed.loop_resuming) ed.last_command_flags = 0;
    ed.loop_resuming = false;
    for (;;) {
        if (ed.pause_pending) pause_for_key();
        if (ed.exit_requested) return ed.exit_status;

        int saved_flags = ed.last_command_flags;
        run_hook(hooks.cmdhook);
        // The hook may run commands of its own. Putting the flags back keeps them from breaking a
        // run of kills, for instance, between two keys.
        ed.last_command_flags = saved_flags;

        recovery_between_commands(monotonic_ms());
        watch_the_clock();
        update_display(false);
        // A parse that ran out of time finishes while no key waits.
        while (!keyboard_macro_playing() && syntax_idle_work()) update_display(false);
        settings.discmd = settings.disinp = true;

        // Used-up input ends a batch run through the exit test at the top of the loop. Otherwise
        // -1 goes to the caller, and loop_resuming lets the next call keep the flags of the last
        // command.
        if (input_used_up() && !keyboard_macro_playing()) {
            if (ed.batch_mode) {
                // The end of scripted input leaves as exit-vexil would,
                // without asking.
                unlock_all();
                request_exit(ed.startup_failed ? 1 : 0);
                continue;
            }
            ed.loop_resuming = true;
            return -1;
        }

        KeyCode c = read_key();
        if (disp.message_present) {
            message_erase();
            update_display(false);
        }
        if (c == PASTE_START) {
            insert_pasted_text();
            continue;
        }
        int f = FALSE, n = 1;
        if (ed.pending_prefix) {
            // The second key of a prefix sequence is folded to upper case, so ESC x and ESC X find
            // the same binding. The argument given before the prefix is taken over with it.
            int low = to_upper_char(c & 0xff);
            c = (c & ~0xff) | low | ed.pending_prefix;
            f = ed.pending_f;
            n = ed.pending_n;
            ed.pending_prefix = 0;
        }
        // A binding on a meta digit or meta "-" wins; only an unbound one starts a numeric
        // argument.
        if ((c & K_META) && (is_digit(c & ~K_META) || (c & ~K_META) == '-') && !find_binding(c)) {
            f = TRUE;
            c = read_meta_argument(c, n);
        }
        if (c == binds.repeat_key) {
            f = TRUE;
            c = read_universal_argument(n);
        }
        execute_key_guarded(c, f, n);
    }
}

int nop(int, int) {
    return TRUE;
}

// Does nothing when run: edit_loop compares keys with binds.repeat_key and reads the argument
// itself. The command gives bind-to-key a name through which that key can be changed.
int universal_argument(int, int) {
    return TRUE;
}

int exit_vexil(int f, int n) {
    // An argument skips the question about modified buffers and becomes the exit status.
    if (!f && any_changed_buffer()) {
        // Which buffers, on the row above the question.
        message_write("%s", changed_buffer_names(static_cast<size_t>(term->cols)).c_str());
        message_move_up();
        int answer = ask_yes_no("Modified buffers exist. Leave anyway");
        if (answer != TRUE) {
            message_erase();
            return answer;
        }
    }
    if (unlock_all() != TRUE) {
        // A lock that could not be released ends the editor with status 1,
        // whatever argument was given.
        request_exit(1);
        message_erase();
        return TRUE;
    }
    request_exit(f ? n : 0);
    message_erase();
    return TRUE;
}

int quick_exit(int f, int n) {
    Buffer* before = ed.current_buffer;
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next) {
        if (!(bp->flags & BF_CHANGED) || (bp->flags & BF_INVISIBLE)) continue;
        if (bp != ed.current_buffer) switch_buffer(bp);
        message_write("[Saving %s]", bp->file_name.c_str());
        message_write("\n");
        int status = save_current_buffer();
        if (status != TRUE) {
            // After a failed save the user is put back in the buffer they started from, and the
            // editor does not exit. Buffers saved before that stay saved.
            if (ed.current_buffer != before) switch_buffer(before);
            return status;
        }
    }
    exit_vexil(f, n);
    return TRUE;
}
