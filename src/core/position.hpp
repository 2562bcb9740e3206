// A place in a buffer's text, and the steps that walk the text from it.
#pragma once
#include <cstdint>

#include "core/line.hpp"

// A line and a byte offset 0..used into it (bytes, never screen columns).
// The buffer's header line, at offset 0, stands for the end of the text:
// the point may rest there. The steps take the header line, which bounds
// the text at both ends.
struct Position {
    Line* line = nullptr;
    int32_t offset = 0;

    bool operator==(const Position&) const = default;

    // The byte at the position; the end of a line reads as CR.
    int byte_here() const {
        return offset < line->used() ? static_cast<unsigned char>(line->text()[offset]) : '\r';
    }
    bool at_line_start() const { return offset == 0; }
    bool at_line_end() const { return offset >= line->used(); }
    void to_line_start() { offset = 0; }
    void to_line_end() { offset = line->used(); }
    bool at_text_start(const Line* header) const { return offset == 0 && line->prev() == header; }
    bool at_text_end(const Line* header) const { return line == header; }

    // Over the line end to the next line's start (the header after the
    // last line); false at the end of the text.
    bool to_next_line(const Line* header) {
        if (line == header) return false;
        line = line->next();
        offset = 0;
        return true;
    }
    // Back over the line end before this line, to the previous line's end;
    // false on the first line.
    bool to_previous_line_end(const Line* header) {
        if (line->prev() == header) return false;
        line = line->prev();
        offset = line->used();
        return true;
    }
    // One byte on, a line end counting as one; false at either end.
    bool next_byte(const Line* header) {
        if (offset < line->used()) {
            ++offset;
            return true;
        }
        return to_next_line(header);
    }
    bool previous_byte(const Line* header) {
        if (offset > 0) {
            --offset;
            return true;
        }
        return to_previous_line_end(header);
    }
};
