// Helpers for the search tests: a buffer filled with known text (lines
// separated by "\n") and the point placed directly.
#pragma once
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/window.hpp"
#include "support/editor_fixture.hpp"

// A namespace of their own: other test folders have helpers of the same
// names, and two inline functions with one name would be one function.
namespace searchfx {

inline void fill_buffer(Buffer* bp, const std::string& text) {
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        buffer_append_line(
            bp, text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

// Fills the current buffer and puts the point at (line, offset), 1-based line.
inline void set_text(const std::string& text, int line = 1, int offset = 0) {
    Buffer* bp = ed.current_buffer;
    fill_buffer(bp, text);
    Window* wp = ed.current_window;
    Line* lp = bp->first_line();
    for (int i = 1; i < line; ++i) lp = lp->next;
    wp->dot_line = lp;
    wp->dot_offset = offset;
    wp->top_line = bp->first_line();
    wp->flags |= UPD_HARD;
}

} // namespace searchfx

using searchfx::fill_buffer;
using searchfx::set_text;
