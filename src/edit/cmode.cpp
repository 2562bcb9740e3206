// The C-mode typing aids: the newline that keeps the indentation (one step
// more after "{"), the closing brace that lines up with its opener, "#" to
// column 0, and the brief flash of the fence a closing one matches.
#include "edit/cmode.hpp"

#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit_commands.hpp"
#include "edit/fence_scan.hpp"
#include "edit/motion.hpp"

namespace {

Window* cw() {
    return ed.current_window;
}

bool is_blank(int c) {
    return c == ' ' || c == '\t';
}

// Gives -1 at offset 0, which is no blank, so the loop in cmode_newline stops at the line start
// and never joins lines.
int char_before_point() {
    Window* wp = cw();
    return wp->dot.offset > 0 ? static_cast<unsigned char>(wp->dot.line->text()[wp->dot.offset - 1])
                              : -1;
}

bool only_blanks_before_point() {
    Window* wp = cw();
    for (int32_t i = 0; i < wp->dot.offset; ++i)
        if (!is_blank(static_cast<unsigned char>(wp->dot.line->text()[i]))) return false;
    return true;
}

// Brings the blank prefix before the point to display column target.
int indent_point_to(int target) {
    // Deleting a tab can land left of the target, and the second loop then fills the gap. If a tab
    // reaches column 8 and the target is 4, the tab goes and four spaces follow.
    while (current_column() > target && cw()->dot.offset > 0) {
        int status = line_delete(-1, FALSE);
        if (status != TRUE) return status;
    }
    int h = settings.hardtab;
    for (int col = current_column(); col < target; col = current_column()) {
        // A tab is used only if its stop does not pass the target. With hardtab 8 and target 12,
        // column 0 takes a tab to 8; the next stop, 16, is too far, so spaces finish.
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
    // Read before the line is split, because afterwards the point is on the new line.
    bool after_brace = char_before_point() == '{';
    if (line_newline() != TRUE) return FALSE;
    Window* wp = cw();
    // Text that followed the point has moved down with it; such a line gets no added indentation.
    if (wp->dot.line->used() != 0) return TRUE;
    Line* header = wp->buffer->header_line;
    Line* above = wp->dot.line->prev();
    while (above != header && above->used() == 0) above = above->prev();
    if (above != header) {
        int32_t k = 0;
        while (k < above->used() && k < 127 &&
               is_blank(static_cast<unsigned char>(above->text()[k])))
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
    Position p = wp->dot;
    // The brace is not in the text yet, so the backward scan can start at the point itself.
    if (find_partner_fence(p, wp->buffer->header_line, c, open, false)) {
        int32_t k = 0;
        while (k < p.line->used() && is_blank(static_cast<unsigned char>(p.line->text()[k]))) ++k;
        // The target is the indentation of the opener's line, not the opener's own column: for "
        // if (x) {" it is 4. With no partner found, the current indentation stays.
        int status = indent_point_to(column_of(p.line, k));
        if (status != TRUE) return status;
    }
    return line_insert(n, c);
}

int insert_pound() {
    if (only_blanks_before_point() && cw()->dot.offset > 0) {
        int status = line_delete(-static_cast<long>(cw()->dot.offset), FALSE);
        if (status != TRUE) return status;
    }
    return line_insert(1, '#');
}

int fence_flash(int c) {
    int open = open_fence_of(c);
    if (!open) return TRUE;
    update_display(false);
    Window* wp = cw();
    // Ends the scan just above the window's top line, so only an opener from that line down is
    // flashed.
    Line* stop = wp->top_line->prev();
    // The closing fence was just typed: the scan starts before it.
    Position p = wp->dot;
    const Line* header = wp->buffer->header_line;
    // Without this step the scan would count the typed fence as a nested one and miss its partner.
    if (!p.previous_byte(header)) return TRUE;
    if (!find_partner_fence(p, header, c, open, false, stop) || term->pause <= 0) return TRUE;
    const Position saved = wp->dot;
    // The point is only lent to the display: it sits on the opener for term->pause redraws, then
    // returns.
    wp->dot = p;
    for (int i = 0; i < term->pause; ++i) update_display(false);
    wp->dot = saved;
    return TRUE;
}
