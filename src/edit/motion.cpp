// Motion of the point: by characters, lines, pages and to a line number;
// the columns it counts are core/columns.cpp's.
#include "edit/motion.hpp"

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"

#include <string>

int goal_column = 0;

namespace {
StateReset reset_motion([] { goal_column = 0; });
} // namespace

int current_column(bool indent_only) {
    const Window* wp = ed.current_window;
    const Line* lp = wp->dot.line;
    int col = 0;
    int32_t len;
    for (int32_t i = 0; i < wp->dot.offset && i < lp->used(); i += len) {
        char c = lp->text()[i];
        if (indent_only && c != ' ' && c != '\t') break;
        col = character_end(lp->text(), i, lp->used(), col, true, &len);
    }
    return col;
}

// In UTF-8 mode the goal is met on the columns the glyphs really take, so
// that line motion lands under the same screen column.
int32_t goal_offset(const Line* lp) {
    int col = 0;
    int32_t len;
    for (int32_t i = 0; i < lp->used(); i += len) {
        col = cluster_end(lp->text(), i, lp->used(), col, utf8_mode(), &len);
        if (col > goal_column) return i;
    }
    return lp->used();
}

int set_column(int target) {
    Window* wp = ed.current_window;
    const Line* lp = wp->dot.line;
    int col = 0;
    int32_t i = 0, len;
    while (i < lp->used() && col < target) {
        col = cluster_end(lp->text(), i, lp->used(), col, true, &len);
        i += len;
    }
    wp->dot.offset = i;
    return col >= target ? TRUE : FALSE;
}

namespace {
// Moves the point n characters in one direction, a line end counting as
// one: whole glyphs for the character commands, bytes for callers that
// counted bytes. FALSE when the text ends first.
int move_point(long n, bool forward, bool whole_glyphs) {
    Window* wp = ed.current_window;
    const Line* header = wp->buffer->header_line;
    Position& dot = wp->dot;
    while (n-- > 0) {
        if (forward ? dot.at_line_end() : dot.at_line_start()) {
            if (!(forward ? dot.to_next_line(header) : dot.to_previous_line_end(header)))
                return FALSE;
            wp->flags |= UPD_MOVE;
        } else if (!whole_glyphs) {
            dot.offset += forward ? 1 : -1;
        } else {
            dot.offset = forward ? next_char_offset(dot.line, dot.offset)
                                 : previous_char_offset(dot.line, dot.offset);
        }
    }
    return TRUE;
}
} // namespace

int forward_character(int f, int n) {
    if (n < 0) return backward_character(f, -n);
    return move_point(n, true, true);
}

int backward_character(int f, int n) {
    if (n < 0) return forward_character(f, -n);
    return move_point(n, false, true);
}

int forward_bytes(long n) {
    return move_point(n, true, false);
}

int backward_bytes(long n) {
    return move_point(n, false, false);
}

int beginning_of_line(int, int) {
    ed.current_window->dot.to_line_start();
    return TRUE;
}

int end_of_line(int, int) {
    ed.current_window->dot.to_line_end();
    return TRUE;
}

int beginning_of_file(int, int) {
    Window* wp = ed.current_window;
    wp->dot = {wp->buffer->first_line(), 0};
    wp->flags |= UPD_MOVE;
    return TRUE;
}

int end_of_file(int, int) {
    Window* wp = ed.current_window;
    wp->dot = {wp->buffer->header_line, 0};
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
    if (settings.softwrap && !answering_from_macro()) return soft_wrap_line_motion(n);
    return next_line(f, n);
}
int previous_line_command(int f, int n) {
    if (settings.softwrap && !answering_from_macro()) return soft_wrap_line_motion(-n);
    return previous_line(f, n);
}

int next_line(int f, int n) {
    if (n < 0) return previous_line(f, -n);
    Window* wp = ed.current_window;
    Line* header = wp->buffer->header_line;
    if (wp->dot.line == header) return FALSE;
    keep_goal_column();
    Line* lp = wp->dot.line;
    while (n-- > 0 && lp != header) lp = lp->next();
    wp->dot.line = lp;
    wp->dot.offset = goal_offset(lp);
    wp->flags |= UPD_MOVE;
    return TRUE;
}

int previous_line(int f, int n) {
    if (n < 0) return next_line(f, -n);
    Window* wp = ed.current_window;
    Line* header = wp->buffer->header_line;
    if (wp->dot.line == header->next()) return FALSE;
    keep_goal_column();
    Line* lp = wp->dot.line;
    while (n-- > 0 && lp->prev() != header) lp = lp->prev();
    wp->dot.line = lp;
    wp->dot.offset = goal_offset(lp);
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
    wp->dot = {wp->buffer->first_line(), 0};
    return next_line(f, n - 1);
}
