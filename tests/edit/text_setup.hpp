// Helpers for the word, paragraph, mode and abbreviation tests: put text in
// the current buffer without undo history, place the point, bind a command
// to a spare key, answer a command's prompt, and tell whether a command
// this code relies on is still a stand-in.
#pragma once
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "core/undo.hpp"
#include "display/message.hpp"
#include "display/window.hpp"
#include "edit/region.hpp"
#include "input/bindings.hpp"
#include "input/commands.hpp"
#include "support/editor_fixture.hpp"

inline void put_point(int line, int offset) {
    Window* wp = ed.current_window;
    Line* lp = wp->buffer->first_line();
    for (int i = 1; i < line; ++i) lp = lp->next;
    wp->dot_line = lp;
    wp->dot_offset = offset;
}

// "\n" separates lines; the point ends at (line, offset).
inline void set_text(const std::string& text, int line = 1, int offset = 0) {
    std::string with_breaks = text;
    for (char& c : with_breaks)
        if (c == '\n') c = '\r';
    line_insert_string(with_breaks);
    clear_undo(ed.current_buffer);
    put_point(line, offset);
}

inline void bind_key(const char* key, CommandFn fn) {
    store_binding(text_to_key(key), KB_COMMAND, fn, nullptr);
}

// Runs fn directly with its prompt answered by `reply` and RET.
inline int answer(Editor& e, CommandFn fn, const std::string& reply, int f = FALSE, int n = 1) {
    e.terminal().feed(reply + "\r");
    return fn(f, n);
}
