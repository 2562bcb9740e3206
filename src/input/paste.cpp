// Bracketed paste: the text between the terminal's paste markers arrives
// as ordinary keys; here it is taken literally, with its line breaks made
// uniform, into the buffer or into a prompt's answer. The keys go through
// read_key, so a keyboard macro being recorded keeps the paste and its
// playback inserts the same text.
#include "input/paste.hpp"

#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/kbd_macro.hpp"
#include "input/prompt.hpp"

namespace {
// Past this many bytes the paste is inserted in pieces, each still a whole
// run of bytes, so a huge paste needs no huge intermediate text.
constexpr size_t CHUNK = 1 << 20;
} // namespace

void read_pasted_text(const std::function<void(char)>& take) {
    bool last_was_cr = false;
    for (;;) {
        // A paste whose end never comes stops with the input.
        if (input_used_up() && !keyboard_macro_playing()) break;
        KeyCode k = read_key();
        if (k == PASTE_END) break;
        int c = key_to_char(k);
        if (c > 0xff) continue; // a special key inside a paste carries no text
        if (c == '\n') {
            if (last_was_cr) {
                last_was_cr = false;
                continue; // CR LF is one line break
            }
            c = '\r';
        } else {
            last_was_cr = c == '\r';
        }
        take(static_cast<char>(c));
    }
}

int insert_pasted_text() {
    std::string text;
    int status = TRUE;
    bool refused = in_view_mode();
    record_undo(UNDO_CMND, 1, 0);
    read_pasted_text([&](char c) {
        text += c;
        if (text.size() >= CHUNK && !refused && status == TRUE) {
            status = line_insert_string(text);
            text.clear();
        }
    });
    if (refused) return view_refusal();
    if (!text.empty() && status == TRUE) status = line_insert_string(text);
    return status;
}
