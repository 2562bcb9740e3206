// Motion of the point and the column arithmetic shared by the display, line
// motion, the column variables and the fill commands.
#include "edit/motion.hpp"

#include "core/buffer.hpp"
#include "display/message.hpp"
#include "display/soft_wrap.hpp"
#include "display/window.hpp"
#include "edit/utf8.hpp"
#include "input/editor.hpp"
#include "input/prompt.hpp"
#include "macro/macro.hpp"

#include <string>

int goal_column = 0;

namespace {
StateReset reset_motion([] { goal_column = 0; });

int end_column(int c, int col, bool use_disphigh) {
    c &= 0xff;
    if (c == '\t' && settings.hardtab > 0) return col + settings.hardtab - col % settings.hardtab;
    int width = 1;
    if (use_disphigh && c >= 128) {
        width += 2;
        c -= 128;
    }
    if (c < 32 || c == 127) ++width;
    return col + width;
}

// The column after the character at text[i], and its byte length. In UTF-8
// mode a well-formed sequence is one glyph of its own width; a stray byte
// and a control code point take the columns of their "^!" form.
int character_end(const char* text, int32_t i, int32_t used, int col, bool use_disphigh,
                  int32_t* length) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80 || !utf8_mode()) {
        *length = 1;
        return end_column(b, col, use_disphigh && settings.disphigh);
    }
    Utf8Char ch = decode_utf8(text, i, used);
    *length = ch.length;
    if (ch.code_point < 0) return end_column(b, col, true);
    if (joined_by_zwj(text, i, used)) return col; // drawn in the glyph before
    int width = glyph_width(static_cast<uint32_t>(ch.code_point));
    return width < 0 ? end_column(ch.code_point, col, true) : col + width;
}

// The column after the whole glyph at text[i], and its byte length: what
// the point steps over, so that line motion never lands inside a glyph.
int cluster_end(const char* text, int32_t i, int32_t used, int col, bool use_disphigh,
                int32_t* length) {
    const int32_t end = i + next_cluster_length(text, i, used);
    int32_t len;
    for (int32_t k = i; k < end; k += len)
        col = character_end(text, k, used, col, use_disphigh, &len);
    *length = end - i;
    return col;
}

int32_t remember_line(Buffer* bp, const Line* lp, int32_t number) {
    bp->line_cache_line = const_cast<Line*>(lp);
    bp->line_cache_number = number;
    return number;
}
} // namespace

int char_width(int c, int col) {
    return end_column(c, col, settings.disphigh) - col;
}

int char_end_column(const char* text, int32_t offset, int32_t used, int col, int32_t* length) {
    return character_end(text, offset, used, col, true, length);
}

int glyph_end_column(const char* text, int32_t offset, int32_t used, int col, int32_t* length) {
    return cluster_end(text, offset, used, col, true, length);
}

int column_of(const Line* lp, int32_t offset) {
    int col = 0;
    const char* text = lp->text();
    int32_t len;
    for (int32_t i = 0; i < offset && i < lp->used; i += len)
        col = character_end(text, i, lp->used, col, true, &len);
    return col;
}

int current_column(bool indent_only) {
    const Window* wp = ed.current_window;
    const Line* lp = wp->dot_line;
    int col = 0;
    int32_t len;
    for (int32_t i = 0; i < wp->dot_offset && i < lp->used; i += len) {
        char c = lp->text()[i];
        if (indent_only && c != ' ' && c != '\t') break;
        col = character_end(lp->text(), i, lp->used, col, true, &len);
    }
    return col;
}

// In UTF-8 mode the goal is met on the columns the glyphs really take, so
// that line motion lands under the same screen column.
int32_t goal_offset(const Line* lp) {
    int col = 0;
    int32_t len;
    for (int32_t i = 0; i < lp->used; i += len) {
        col = cluster_end(lp->text(), i, lp->used, col, utf8_mode(), &len);
        if (col > goal_column) return i;
    }
    return lp->used;
}

int set_column(int target) {
    Window* wp = ed.current_window;
    const Line* lp = wp->dot_line;
    int col = 0;
    int32_t i = 0, len;
    while (i < lp->used && col < target) {
        col = cluster_end(lp->text(), i, lp->used, col, true, &len);
        i += len;
    }
    wp->dot_offset = i;
    return col >= target ? TRUE : FALSE;
}

// A character, for motion and deletion, is what the eye sees as one: a
// whole grapheme cluster in UTF-8 mode.
int32_t next_char_offset(const Line* lp, int32_t offset) {
    if (offset >= lp->used) return lp->used;
    return offset + next_cluster_length(lp->text(), offset, lp->used);
}

int32_t previous_char_offset(const Line* lp, int32_t offset) {
    if (offset > lp->used) offset = lp->used;
    return offset - previous_cluster_length(lp->text(), offset, lp->used);
}

// Line numbers are counted from the buffer's first line. The buffer caches
// the number of one line (the line primitives keep it right across splits
// and joins), so that recording undo entries while typing at the end of a
// huge buffer does not walk the whole buffer on every key.
int32_t line_number_of(Buffer* bp, const Line* target) {
    Line* header = bp->header_line;
    if (bp->line_cache_line) {
        Line* base = bp->line_cache_line;
        if (base == target) return bp->line_cache_number;
        // Look in both directions from the cached line: the cost is twice
        // the distance to it, never a walk from the top of a huge buffer.
        const Line* fwd = base;
        const Line* back = base;
        for (int32_t d = 1; fwd != header || back->prev != header; ++d) {
            if (fwd != header) {
                fwd = fwd->next;
                if (fwd == target)
                    return fwd == header ? bp->line_cache_number + d
                                         : remember_line(bp, target, bp->line_cache_number + d);
            }
            if (back->prev != header) {
                back = back->prev;
                if (back == target) return remember_line(bp, target, bp->line_cache_number - d);
            }
        }
    }
    int32_t n = 1;
    for (const Line* lp = header->next; lp != target && lp != header; lp = lp->next) ++n;
    // The header is never remembered: lines added at the end of the buffer
    // come before it without the line primitives renumbering it.
    if (target == header) return n;
    return remember_line(bp, target, n);
}

void invalidate_line_numbers(Buffer* bp) {
    bp->line_cache_line = nullptr;
}

int forward_character(int f, int n) {
    if (n < 0) return backward_character(f, -n);
    Window* wp = ed.current_window;
    while (n-- > 0) {
        if (wp->dot_offset == wp->dot_line->used) {
            if (wp->dot_line == wp->buffer->header_line) return FALSE;
            wp->dot_line = wp->dot_line->next;
            wp->dot_offset = 0;
            wp->flags |= UPD_MOVE;
        } else {
            wp->dot_offset = next_char_offset(wp->dot_line, wp->dot_offset);
        }
    }
    return TRUE;
}

int backward_character(int f, int n) {
    if (n < 0) return forward_character(f, -n);
    Window* wp = ed.current_window;
    while (n-- > 0) {
        if (wp->dot_offset > 0) {
            wp->dot_offset = previous_char_offset(wp->dot_line, wp->dot_offset);
            continue;
        }
        Line* prev = wp->dot_line->prev;
        if (prev == wp->buffer->header_line) return FALSE;
        wp->dot_line = prev;
        wp->dot_offset = prev->used;
        wp->flags |= UPD_MOVE;
    }
    return TRUE;
}

int forward_bytes(long n) {
    Window* wp = ed.current_window;
    while (n-- > 0) {
        if (wp->dot_offset == wp->dot_line->used) {
            if (wp->dot_line == wp->buffer->header_line) return FALSE;
            wp->dot_line = wp->dot_line->next;
            wp->dot_offset = 0;
            wp->flags |= UPD_MOVE;
        } else {
            ++wp->dot_offset;
        }
    }
    return TRUE;
}

int backward_bytes(long n) {
    Window* wp = ed.current_window;
    while (n-- > 0) {
        if (wp->dot_offset > 0) {
            --wp->dot_offset;
            continue;
        }
        Line* prev = wp->dot_line->prev;
        if (prev == wp->buffer->header_line) return FALSE;
        wp->dot_line = prev;
        wp->dot_offset = prev->used;
        wp->flags |= UPD_MOVE;
    }
    return TRUE;
}

int beginning_of_line(int, int) {
    ed.current_window->dot_offset = 0;
    return TRUE;
}

int end_of_line(int, int) {
    ed.current_window->dot_offset = ed.current_window->dot_line->used;
    return TRUE;
}

int beginning_of_file(int, int) {
    Window* wp = ed.current_window;
    wp->dot_line = wp->buffer->first_line();
    wp->dot_offset = 0;
    wp->flags |= UPD_MOVE;
    return TRUE;
}

int end_of_file(int, int) {
    Window* wp = ed.current_window;
    wp->dot_line = wp->buffer->header_line;
    wp->dot_offset = 0;
    wp->flags |= UPD_MOVE;
    return TRUE;
}

namespace {
// A run of line motions keeps the column the first of them started from.
void keep_goal_column() {
    if (!(ed.last_command_flags & CF_LINE)) goal_column = current_column(false);
    ed.this_command_flags |= CF_LINE;
}
} // namespace

// The commands: with $softwrap a key moves by screen rows; a macro line
// and every other caller keep moving by lines, as their text expects.
int next_line_command(int f, int n) {
    if (settings.softwrap && !macro_line_executing()) return soft_wrap_line_motion(n);
    return next_line(f, n);
}
int previous_line_command(int f, int n) {
    if (settings.softwrap && !macro_line_executing()) return soft_wrap_line_motion(-n);
    return previous_line(f, n);
}

int next_line(int f, int n) {
    if (n < 0) return previous_line(f, -n);
    Window* wp = ed.current_window;
    Line* header = wp->buffer->header_line;
    if (wp->dot_line == header) return FALSE;
    keep_goal_column();
    Line* lp = wp->dot_line;
    while (n-- > 0 && lp != header) lp = lp->next;
    wp->dot_line = lp;
    wp->dot_offset = goal_offset(lp);
    wp->flags |= UPD_MOVE;
    return TRUE;
}

int previous_line(int f, int n) {
    if (n < 0) return next_line(f, -n);
    Window* wp = ed.current_window;
    Line* header = wp->buffer->header_line;
    if (wp->dot_line == header->next) return FALSE;
    keep_goal_column();
    Line* lp = wp->dot_line;
    while (n-- > 0 && lp->prev != header) lp = lp->prev;
    wp->dot_line = lp;
    wp->dot_offset = goal_offset(lp);
    wp->flags |= UPD_MOVE;
    return TRUE;
}

namespace {
// The reply of the line prompt as a number: optional sign and digits, the
// rest ignored, wrapping like the macro language's arithmetic.
int reply_number(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint32_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        value = value * 10u + static_cast<uint32_t>(text[i++] - '0');
    return static_cast<int>(negative ? 0u - value : value);
}
} // namespace

int goto_line(int f, int n) {
    if (!f) {
        std::string reply;
        int status = prompt_line("Line to GOTO: ", reply, NREPLY);
        if (status != TRUE) {
            message_write("[Aborted]");
            return status;
        }
        n = reply_number(reply);
    }
    if (n < 1) return FALSE;
    Window* wp = ed.current_window;
    if (wp->buffer->first_line() == wp->buffer->header_line) return FALSE;
    wp->dot_line = wp->buffer->first_line();
    wp->dot_offset = 0;
    return next_line(f, n - 1);
}
