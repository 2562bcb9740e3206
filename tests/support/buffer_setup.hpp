// Text and point set up directly, for tests of one command or one routine
// rather than of the keys that lead to it. "\n" separates lines everywhere.
//   fill       the current buffer's text, point, an empty log and no kill flags
//   load_text  the current buffer's text and point, nothing else touched
//   type_text  the text inserted at the point as typing would, then a fresh log
#pragma once
#include <string>

#include "command/commands.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "core/undo.hpp"
#include "display/message.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"
#include "edit/region.hpp"
#include "input/bindings.hpp"
#include "input/keys.hpp"
#include "support/editor_fixture.hpp"

inline Window* cw() {
    return ed.current_window;
}

// The line with 1-based number n of bp (the header past the end).
inline Line* nth_line(Buffer* bp, int n) {
    Line* lp = bp->first_line();
    while (--n > 0 && lp != bp->header_line) lp = lp->next();
    return lp;
}

inline Line* line_at(int n) {
    return nth_line(ed.current_buffer, n);
}

// Appends the lines of `text` to bp, without logging.
inline void append_lines(Buffer* bp, const std::string& text) {
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        buffer_append_line(
            bp, text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

inline void point_at(int line, int offset) {
    cw()->dot = {line_at(line), offset};
}

inline void set_mark_at(int line, int offset, int m = 0) {
    cw()->marks[m] = {line_at(line), offset};
}

// Puts the text in the current buffer and the view on its first line.
inline void load_text(const std::string& text, int line = 1, int offset = 0) {
    Buffer* bp = ed.current_buffer;
    append_lines(bp, text);
    Window* wp = cw();
    wp->top_line = bp->first_line();
    point_at(line, offset);
    wp->flags |= UPD_HARD;
}

inline void fill(const std::string& text, int line = 1, int offset = 0) {
    load_text(text, line, offset);
    Buffer* bp = ed.current_buffer;
    clear_undo(bp);
    bp->flags &= ~BF_CHANGED;
    ed.last_command_flags = 0;
}

inline void type_text(const std::string& text, int line = 1, int offset = 0) {
    std::string with_breaks = text;
    for (char& c : with_breaks)
        if (c == '\n') c = '\r';
    line_insert_string(with_breaks);
    clear_undo(ed.current_buffer);
    point_at(line, offset);
}

// Binds a spare key (^X followed by a digit) to a command.
inline void bind_key(const char* key, CommandFn fn) {
    store_binding(text_to_key(key), KB_COMMAND, fn, nullptr);
}

// Runs fn directly with its prompt answered by `reply` and RET.
inline int answer(Editor& e, CommandFn fn, const std::string& reply, int f = FALSE, int n = 1) {
    e.terminal().feed(reply + "\r");
    return fn(f, n);
}
