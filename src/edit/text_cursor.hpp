// A position that walks a buffer's text without moving the point, for the
// fence matching of goto-matching-fence, the close-brace indentation and
// the fence flash.
#pragma once
#include "core/core.hpp"

struct TextCursor {
    Buffer* buffer;
    Line* line;
    int32_t offset;

    // The byte at the position; a line end reads as 13.
    int here() const {
        return offset < line->used ? static_cast<unsigned char>(line->text()[offset]) : '\r';
    }
    bool at_start() const { return offset == 0 && line->prev == buffer->header_line; }
    // The end of the last line: forward motion stops there.
    bool at_last_end() const { return offset == line->used && line->next == buffer->header_line; }
    bool back() {
        if (offset > 0) {
            --offset;
            return true;
        }
        if (line->prev == buffer->header_line) return false;
        line = line->prev;
        offset = line->used;
        return true;
    }
    bool forward() {
        if (line == buffer->header_line || at_last_end()) return false;
        if (offset < line->used)
            ++offset;
        else {
            line = line->next;
            offset = 0;
        }
        return true;
    }
};

// The opening fence that matches a closing one, or 0.
inline int open_fence_of(int c) {
    return c == ')' ? '(' : c == ']' ? '[' : c == '}' ? '{' : 0;
}
inline int close_fence_of(int c) {
    return c == '(' ? ')' : c == '[' ? ']' : c == '{' ? '}' : 0;
}
