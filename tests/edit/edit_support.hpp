// Small helpers for the editing tests: a buffer filled with given lines and
// the point placed by line and offset, and spare keys bound to commands
// that have no key of their own.
#pragma once
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "core/undo.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"
#include "input/bindings.hpp"
#include "input/keys.hpp"

namespace edit_test {

inline Window* cw() {
    return ed.current_window;
}

// The line with 1-based number n of the current buffer (the header past the end).
inline Line* line_at(int n) {
    Line* lp = ed.current_buffer->first_line();
    while (--n > 0 && lp != ed.current_buffer->header_line) lp = lp->next;
    return lp;
}

// Replaces the current buffer's text by `text` ("\n" separates lines), puts
// the point at (line, offset), and starts with an empty log and kill flags.
inline void fill(const std::string& text, int line = 1, int offset = 0) {
    Buffer* bp = ed.current_buffer;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        buffer_append_line(
            bp, text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    Window* wp = cw();
    wp->top_line = bp->first_line();
    wp->dot_line = line_at(line);
    wp->dot_offset = offset;
    wp->flags |= UPD_HARD;
    clear_undo(bp);
    bp->flags &= ~BF_CHANGED;
    ed.last_command_flags = 0;
}

inline void set_mark_at(int line, int offset, int m = 0) {
    cw()->mark_line[m] = line_at(line);
    cw()->mark_offset[m] = offset;
}

inline void point_at(int line, int offset) {
    cw()->dot_line = line_at(line);
    cw()->dot_offset = offset;
}

// Binds a spare key (^X followed by a digit) to a command.
inline void bind(const char* key, CommandFn fn) {
    store_binding(text_to_key(key), KB_COMMAND, fn, nullptr);
}

} // namespace edit_test
