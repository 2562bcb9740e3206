// The prompts: the yes/no question, the line editor, and the answers taken
// from an executing macro line. Keys are read with input/key_reading.cpp.
#include "input/prompt.hpp"

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/bindings.hpp"
#include "input/command_index.hpp"
#include "input/kbd_macro.hpp"
#include "input/paste.hpp"

namespace {

// The executing macro line's next argument, evaluated.
int read_whole_macro_argument(std::string& text) {
    return macro_arguments.next ? macro_arguments.next(text) : FALSE;
}

// The visible form the line editor echoes for a stored character.
std::string echo_form(int ch) {
    if (ch == '\r') return "<NL>";
    if (ch < 0x20) return std::string{'^', static_cast<char>(ch ^ 0x40)};
    return std::string(1, static_cast<char>(ch));
}

// Rubs out the last character of the text on the screen: control
// characters were shown in two cells, a carriage return in four.
void rub_out_last(std::string& text) {
    // A UTF-8 character goes whole; the message line rubs out its glyph.
    const int32_t len = previous_char_length(text.data(), static_cast<int32_t>(text.size()));
    if (len > 1 && static_cast<size_t>(len) <= text.size()) {
        text.erase(text.size() - static_cast<size_t>(len));
        echo_input("\b \b");
        return;
    }
    unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    echo_input("\b \b");
    if (last < 0x20) echo_input("\b \b");
    if (last == '\r') echo_input("\b\b  \b\b");
}

bool is_rubout(KeyCode c) {
    return c == ctrl('H') || c == ctrl('?');
}

void insert_typed(std::string& text, int size, KeyCode c) {
    const size_t room = size > 0 ? static_cast<size_t>(size - 1) : 0;
    if (c & (K_SPEC | K_MOUSE)) {
        for (char k : key_to_text(c)) {
            if (text.size() >= room) break;
            text += k;
            echo_input(std::string(1, k));
        }
        return;
    }
    if (text.size() >= room) return;
    int ch = key_to_char(c) & 0xff;
    text += static_cast<char>(ch);
    echo_input(echo_form(ch));
}
} // namespace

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
        if (quoted) {
            quoted = false;
            insert_typed(text, size, c);
        } else if (c == terminator) {
            message_erase();
            return text.empty() ? FALSE : TRUE;
        } else if (c == binds.abort_key) {
            abort_command(FALSE, 1);
            term->flush();
            return ABORT;
        } else if (c == PASTE_START) {
            // Pasted text goes in literally, as far as the answer has room.
            read_pasted_text([&](char ch) { insert_typed(text, size, char_to_key(ch)); });
        } else if (c & (K_SPEC | K_MOUSE)) {
            // Function keys and mouse events have no place in a text.
        } else if (is_rubout(c)) {
            if (!text.empty()) rub_out_last(text);
        } else if (c == ctrl('K')) {
            text.clear();
            message_erase();
            return TRUE;
        } else if (c == ctrl('U')) {
            while (!text.empty()) rub_out_last(text);
        } else if (c == binds.quote_key) {
            quoted = true;
        } else {
            insert_typed(text, size, c);
        }
        term->flush();
    }
}

constinit MacroArguments macro_arguments;

bool answering_from_macro() {
    return macro_arguments.executing && macro_arguments.executing();
}

int read_string(const char* prompt, std::string& text, int size, KeyCode terminator) {
    if (answering_from_macro()) {
        int status = read_whole_macro_argument(text);
        if (status != TRUE) return status == ABORT ? ABORT : FALSE;
        if (size > 0 && text.size() > static_cast<size_t>(size - 1))
            text.resize(static_cast<size_t>(size - 1));
        return TRUE;
    }
    if (!settings.discmd) {
        term->move(term->last_row, 0);
        disp.term_row = term->last_row;
        disp.term_col = 0;
    } else if (prompt) {
        message_write("%s", prompt);
    }
    return edit_line(text, size, terminator);
}

int prompt_line(const char* prompt, std::string& text, int size) {
    return read_string(prompt, text, size, char_to_key('\r'));
}

int read_macro_argument(std::string& text) {
    // The macro language evaluates the line's next token whatever state the
    // prompt side is in; the answer is cut like any other reply.
    int status = read_whole_macro_argument(text);
    if (text.size() > NREPLY - 1) text.resize(NREPLY - 1);
    return status;
}

CommandFnPtr prompt_command_name(const char* prompt) {
    std::string name;
    if (complete_name(prompt, nullptr, CMP_COMMAND, NREPLY, name) != TRUE) return nullptr;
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
    if (!settings.discmd) return 0;
    message_write("%s", prompt);
    if (!def.empty()) {
        message_put_char('[');
        for (unsigned char c : def) {
            if (disp.term_col >= 64) {
                message_put_char('$');
                break;
            }
            message_put_string(c == '\r' ? std::string("<NL>") : echo_form(c));
        }
        message_put_char(']');
    }
    std::string name = terminator == ctrl('M')   ? "NL"
                       : terminator == ctrl('[') ? "META"
                                                 : key_to_text(terminator);
    message_put_string("<" + name + ">: ");
    term->flush();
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

namespace {
const bool registered = [] {
    services.ask_yes_no = [](const char* question) { return ask_yes_no(question); };
    return true;
}();
} // namespace
