// Key reading and the prompts.
#include "input/prompt.hpp"

#include "core/buffer.hpp"
#include "display/message.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "edit/chars.hpp"
#include "input/bindings.hpp"
#include "input/commands.hpp"
#include "input/editor.hpp"
#include "input/loop.hpp"
#include "macro/macro.hpp"

namespace {
bool pushed_back = false;
int pushed_value = 0;
StateReset reset_prompt([] { pushed_back = false; });

bool is_prefix_binding(const KeyBinding* kb) {
    return kb && kb->kind == KB_COMMAND && (kb->command == meta_prefix || kb->command == ctlx_prefix);
}
} // namespace

int read_raw_key() {
    int c;
    if (pushed_back) {
        pushed_back = false;
        c = pushed_value;
    } else {
        c = term_get_char();
    }
    settings.lastkey = c;
    return c;
}

void push_back_raw_key(int c) {
    pushed_back = true;
    pushed_value = c;
}

KeyCode read_key() {
    int c = read_raw_key();
    if (c == 0) {
        int flags = read_raw_key();
        if (flags & 0x10) {
            settings.xpos = read_raw_key();
            settings.ypos = read_raw_key();
        }
        c = read_raw_key() | (flags << 8);
    }
    int low = c & 0xff;
    if (low < 0x20 || low == 0x7f) c = (c & ~0xff) | K_CTRL | (low ^ 0x40);
    return c;
}

KeyCode read_command_key() {
    KeyCode c = read_key();
    const KeyBinding* kb = find_binding(c);
    if (!is_prefix_binding(kb)) return c;
    int prefix = kb->command == meta_prefix ? K_META : K_CTLX;
    KeyCode next = read_key();
    int low = to_upper_char(next & 0xff);
    return (next & ~0xff) | low | prefix;
}

int key_to_char(KeyCode c) {
    if (c == (K_CTRL | ' ')) return 0;
    if (c & K_CTRL) return (c & ~K_CTRL & ~0xff) | ((c & 0xff) ^ 0x40);
    if (c & K_SPEC) return c & 0xff;
    return c;
}

KeyCode char_to_key(int c) {
    if (c == 0) return K_CTRL | ' ';
    if ((c >= 1 && c <= 31) || c == 127) return K_CTRL | (c ^ 0x40);
    return c;
}

int ask_yes_no(const std::string& prompt) {
    message_force(prompt + " [y/n]? ");
    KeyCode c = read_command_key();
    if (c == binds.abort_key) return ABORT;
    if (c == 'y' || c == 'Y') return TRUE;
    return FALSE;
}

int edit_line(std::string& text, int size, KeyCode terminator) {
    text.clear();
    bool quoted = false;
    for (;;) {
        KeyCode c = read_key();
        if (!quoted && c == terminator) {
            message_erase();
            return text.empty() ? FALSE : TRUE;
        }
        if (!quoted && c == binds.abort_key) {
            abort_command(FALSE, 1);
            term->flush();
            return ABORT;
        }
        if (!quoted && (c & (K_SPEC | K_MOUSE))) continue;
        if (!quoted && (c == (K_CTRL | 'H') || c == (K_CTRL | '?'))) {
            if (!text.empty()) {
                unsigned char last = static_cast<unsigned char>(text.back());
                text.pop_back();
                echo_input("\b \b");
                if (last < 0x20) echo_input("\b \b");
                if (last == '\r') echo_input("\b\b  \b\b");
            }
            continue;
        }
        if (!quoted && c == (K_CTRL | 'K')) {
            text.clear();
            message_erase();
            return TRUE;
        }
        if (!quoted && c == binds.quote_key) {
            quoted = true;
            continue;
        }
        quoted = false;
        int ch = key_to_char(c);
        if (static_cast<int>(text.size()) < size - 1) {
            text += static_cast<char>(ch & 0xff);
            if (ch == '\r') echo_input("<NL>");
            else echo_input(std::string(1, static_cast<char>(ch & 0xff)));
        }
    }
}

int read_string(const char* prompt, std::string& text, int size, KeyCode terminator) {
    if (macro_line_executing()) {
        int status = next_macro_argument(text);
        if (static_cast<int>(text.size()) > size - 1) text.resize(static_cast<size_t>(size - 1));
        return status;
    }
    if (prompt) {
        message_write("%s", prompt);
    }
    return edit_line(text, size, terminator);
}

int prompt_line(const char* prompt, std::string& text, int size) {
    return read_string(prompt, text, size, char_to_key('\r'));
}

int read_macro_argument(std::string& text) {
    return next_macro_argument(text);
}

int complete_name(const char* prompt, const char* def, int, int size, std::string& answer) {
    std::string shown = prompt;
    if (def && *def) shown += std::string(" [") + def + "]";
    shown += ": ";
    int status = read_string(shown.c_str(), answer, size, char_to_key('\r'));
    if (status == FALSE && def && *def) {
        answer = def;
        return TRUE;
    }
    return status;
}

CommandFnPtr prompt_command_name(const char* prompt) {
    std::string name;
    if (complete_name(prompt, nullptr, CMP_COMMAND, 128, name) != TRUE) return nullptr;
    return command_by_name(name);
}

Buffer* prompt_buffer(const char* prompt, const char* def, bool create, int* status) {
    std::string name;
    int s = complete_name(prompt, def, CMP_BUFFER, NBUFN, name);
    if (status) *status = s;
    if (s != TRUE) return nullptr;
    return find_buffer(name, create, 0);
}

int prompt_file_name(const char* prompt, std::string& answer) {
    const std::string& fname = ed.current_buffer->file_name;
    return complete_name(prompt, fname.empty() ? nullptr : fname.c_str(), CMP_FILENAME, NFILEN,
                         answer);
}

int prompt_with_terminator(const char* prompt, const std::string& def, KeyCode terminator) {
    std::string text = prompt;
    if (!def.empty()) text += " [" + def + "]";
    text += "<" + key_to_text(terminator) + ">: ";
    message_write("%s", text.c_str());
    return disp.term_col;
}

void echo_text(const std::string& text) {
    if (!settings.discmd) return;
    message_put_string(text);
    term->flush();
}

void echo_input(const std::string& text) {
    if (!settings.disinp) return;
    message_put_string(text);
    term->flush();
}
