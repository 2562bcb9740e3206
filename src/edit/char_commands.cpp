// Commands on characters at the point: position report, transposing,
// quoting, deleting and killing characters and the region, inserting and
// overwriting prompted strings, and the message-line commands.
#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "edit/motion.hpp"
#include "edit/region.hpp"
#include "input/input.hpp"

namespace {
Window* cw() {
    return ed.current_window;
}

// Bytes taken by n characters from (lp, offset) onward, a line end counting
// as one; past the end of the buffer each missing character counts one byte,
// so that the deletion fails there as it would byte by byte.
long bytes_forward(const Line* lp, int32_t offset, const Line* header, int n) {
    long bytes = 0;
    for (; n > 0; --n) {
        if (lp == header) {
            bytes += n;
            break;
        }
        if (offset >= lp->used()) {
            lp = lp->next();
            offset = 0;
            ++bytes;
        } else {
            int32_t next = next_char_offset(lp, offset);
            bytes += next - offset;
            offset = next;
        }
    }
    return bytes;
}

// Bytes from `from` forward to `to`, a line end counting one.
long bytes_between(Position from, Position to) {
    long bytes = 0;
    while (from.line != to.line) {
        bytes += from.line->used() - from.offset + 1;
        from = {from.line->next(), 0};
    }
    return bytes + to.offset - from.offset;
}
} // namespace

int buffer_position(int, int) {
    Window* wp = cw();
    Line* header = wp->buffer->header_line;
    long lines = 0, chars = 0, lines_before = 0, chars_before = 0;
    int here = '\r';
    bool seen = false;
    for (Line* lp = header->next(); lp != header; lp = lp->next()) {
        if (lp == wp->dot.line) {
            seen = true;
            lines_before = lines;
            chars_before = chars + wp->dot.offset;
            if (wp->dot.offset < lp->used()) {
                Utf8Char ch = decode_utf8(lp->text(), wp->dot.offset, lp->used());
                here = ch.code_point >= 0 ? ch.code_point
                                          : static_cast<unsigned char>(lp->text()[wp->dot.offset]);
            }
        }
        ++lines;
        chars += lp->used() + 1;
    }
    if (!seen) {
        lines_before = lines;
        chars_before = chars;
    }
    int col = current_column();
    int end_col = column_of(wp->dot.line, wp->dot.line->used());
    int ratio = chars ? static_cast<int>(chars_before * 100 / chars) : 0;
    message_write("Line %D/%D Col %d/%d Char %D/%D (%d%%) char = 0x%x",
                  static_cast<int>(lines_before + 1), static_cast<int>(lines + 1), col, end_col,
                  static_cast<int>(chars_before), static_cast<int>(chars), ratio, here);
    return TRUE;
}

// Swaps the character before the point with the one at it (the two before
// it at the end of a line); the point stays between them. Characters may
// differ in byte length, so the pair is rewritten byte by byte in place.
// Every byte is recorded even when it stays the same, as undo replays them.
int transpose_characters(int, int) {
    if (in_view_mode()) return view_refusal();
    Window* wp = cw();
    Line* lp = wp->dot.line;
    int32_t saved = wp->dot.offset;
    if (lp->used() == 0) return FALSE;
    int32_t second = saved >= lp->used() ? previous_char_offset(lp, lp->used()) : saved;
    if (second < 1) return FALSE;
    int32_t first = previous_char_offset(lp, second);
    int32_t end = next_char_offset(lp, second);
    char* text = lp->text();
    std::string swapped =
        std::string(text + second, text + end) + std::string(text + first, text + second);
    for (int32_t i = first; i < end; ++i) {
        char c = swapped[static_cast<size_t>(i - first)];
        wp->dot.offset = i;
        record_undo(UNDO_REPC, 1, static_cast<unsigned char>(text[i]));
        text[i] = c;
    }
    wp->dot.offset = saved >= lp->used() ? saved : first + (end - second);
    line_changed(UPD_EDIT);
    return TRUE;
}

int quote_character(int, int n) {
    if (in_view_mode()) return view_refusal();
    KeyCode c = read_key();
    if (n < 0) return FALSE;
    if (n == 0) return TRUE;
    if (!(c & (K_SPEC | K_MOUSE))) return line_insert(n, key_to_char(c) & 0xff);
    std::string name = key_to_text(c);
    for (int i = 0; i < n; ++i) {
        int status = line_insert_string(name);
        if (status != TRUE) return status;
    }
    return TRUE;
}

int delete_next_character(int f, int n) {
    if (n < 0) return delete_previous_character(f, -n);
    if (in_view_mode()) return view_refusal();
    if (f) kill_rule();
    Window* wp = cw();
    long bytes =
        utf8_mode() ? bytes_forward(wp->dot.line, wp->dot.offset, wp->buffer->header_line, n) : n;
    return line_delete(bytes, f ? TRUE : FALSE);
}

int delete_previous_character(int f, int n) {
    if (n < 0) return delete_next_character(f, -n);
    if (in_view_mode()) return view_refusal();
    if (f) kill_rule();
    record_undo(UNDO_CPOS, 0, 0);
    Window* wp = cw();
    const Position start = wp->dot;
    if (backward_character(f, n) != TRUE) return FALSE;
    long bytes = bytes_between(wp->dot, start);
    // Deleted backward, so that killed characters go in front of the kill
    // run: killing c, b, a one by one yanks back as "abc".
    wp->dot = start;
    return line_delete(-bytes, f ? TRUE : FALSE);
}

namespace {

int prompted_string(const char* prompt, int n, int (*put)(std::string_view)) {
    std::string text;
    int status = read_string(prompt, text, NREPLY, binds.sterm);
    if (status != TRUE) return status;
    int times = n < 0 ? -n : n;
    for (int i = 0; i < times; ++i) {
        status = put(text);
        if (status != TRUE) return status;
    }
    return TRUE;
}

} // namespace

int insert_string(int, int n) {
    return prompted_string("String to insert: ", n, line_insert_string);
}

int overwrite_string(int, int n) {
    return prompted_string("String to overwrite: ", n, line_overwrite_string);
}

int clear_message_line(int, int) {
    message_force("");
    return TRUE;
}

int print(int, int) {
    std::string text;
    int status = prompt_line("Message to write: ", text, NREPLY);
    if (status != TRUE) return status;
    message_force(text);
    return TRUE;
}

int kill_region(int, int) {
    if (in_view_mode()) return view_refusal();
    Region r;
    int status = get_region(r);
    if (status != TRUE) return status;
    kill_rule();
    record_undo(UNDO_CPOS, 0, 0);
    Window* wp = cw();
    wp->dot = r.start;
    return line_delete(r.size, TRUE);
}

int copy_region(int, int) {
    Region r;
    int status = get_region(r);
    if (status != TRUE) return status;
    kill_rule();
    walk_region(r, [&](int c, bool) {
        status = kill_insert(KILL_FORWARD, c);
        return status == TRUE;
    });
    if (status != TRUE) return status;
    message_write("[region copied]");
    return TRUE;
}
