// The C-mode typing aids: the newline that keeps the indentation (one step
// more after "{"), the closing brace that lines up with its opener, "#" to
// column 0, and the brief flash of the fence a closing one matches.
#include "edit/cmode.hpp"

#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "edit/motion.hpp"
#include "edit/text_cursor.hpp"

namespace {

Window* cw() {
    return ed.current_window;
}

bool is_blank(int c) {
    return c == ' ' || c == '\t';
}

int char_before_point() {
    Window* wp = cw();
    return wp->dot_offset > 0 ? static_cast<unsigned char>(wp->dot_line->text()[wp->dot_offset - 1])
                              : -1;
}

bool only_blanks_before_point() {
    Window* wp = cw();
    for (int32_t i = 0; i < wp->dot_offset; ++i)
        if (!is_blank(static_cast<unsigned char>(wp->dot_line->text()[i]))) return false;
    return true;
}

// Brings the blank prefix before the point to display column target.
int indent_point_to(int target) {
    while (current_column() > target && cw()->dot_offset > 0) {
        int status = line_delete(-1, FALSE);
        if (status != TRUE) return status;
    }
    int h = settings.hardtab;
    for (int col = current_column(); col < target; col = current_column()) {
        bool tab = h > 0 && col + h - col % h <= target;
        int status = line_insert(1, tab ? '\t' : ' ');
        if (status != TRUE) return status;
    }
    return TRUE;
}

} // namespace

int cmode_newline() {
    while (is_blank(char_before_point())) {
        int status = delete_previous_character(FALSE, 1);
        if (status != TRUE) return status;
    }
    bool after_brace = char_before_point() == '{';
    if (line_newline() != TRUE) return FALSE;
    Window* wp = cw();
    if (wp->dot_line->used != 0) return TRUE;
    Line* header = wp->buffer->header_line;
    Line* above = wp->dot_line->prev;
    while (above != header && above->used == 0) above = above->prev;
    if (above != header) {
        int32_t k = 0;
        while (k < above->used && k < 127 && is_blank(static_cast<unsigned char>(above->text()[k])))
            ++k;
        int status = line_insert_string(std::string(above->text(), static_cast<size_t>(k)));
        if (status != TRUE) return status;
    }
    if (after_brace) return handle_tab(FALSE, 1);
    return TRUE;
}

int insert_close_brace(int c, int n) {
    if (!only_blanks_before_point()) return line_insert(n, c);
    int open = open_fence_of(c);
    if (!open) return FALSE;
    Window* wp = cw();
    TextCursor cur{wp->buffer, wp->dot_line, wp->dot_offset};
    int depth = 1;
    while (depth > 0 && cur.back()) {
        int here = cur.here();
        if (here == c)
            ++depth;
        else if (here == open)
            --depth;
        if (cur.at_start()) break;
    }
    if (depth == 0) {
        int32_t k = 0;
        while (k < cur.line->used && is_blank(static_cast<unsigned char>(cur.line->text()[k]))) ++k;
        int status = indent_point_to(column_of(cur.line, k));
        if (status != TRUE) return status;
    }
    return line_insert(n, c);
}

int insert_pound() {
    if (only_blanks_before_point() && cw()->dot_offset > 0) {
        int status = line_delete(-static_cast<long>(cw()->dot_offset), FALSE);
        if (status != TRUE) return status;
    }
    return line_insert(1, '#');
}

int fence_flash(int c) {
    int open = open_fence_of(c);
    if (!open) return TRUE;
    update_display(false);
    Window* wp = cw();
    Line* stop = wp->top_line->prev;
    TextCursor cur{wp->buffer, wp->dot_line, wp->dot_offset};
    if (!cur.back()) return TRUE;
    int depth = 1;
    while (cur.line != stop && depth > 0) {
        if (!cur.back()) break;
        int here = cur.here();
        if (here == c)
            ++depth;
        else if (here == open)
            --depth;
        if (cur.at_start()) break;
    }
    if (depth != 0 || term->pause <= 0) return TRUE;
    Line* saved_line = wp->dot_line;
    int32_t saved_offset = wp->dot_offset;
    wp->dot_line = cur.line;
    wp->dot_offset = cur.offset;
    for (int i = 0; i < term->pause; ++i) update_display(false);
    wp->dot_line = saved_line;
    wp->dot_offset = saved_offset;
    return TRUE;
}
