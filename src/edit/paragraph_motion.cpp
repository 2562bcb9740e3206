// Paragraph motion. A line starts a paragraph when it is empty or begins
// with a $paralead character; a line beginning with a $fmtlead character is
// a formatting line and never part of a paragraph.
#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/motion.hpp"

namespace {

bool begins_with_one_of(const Line* lp, const std::string& set) {
    return lp->used() > 0 && set.find(lp->text()[0]) != std::string::npos;
}

bool starts_paragraph(const Line* lp) {
    return lp->used() == 0 || begins_with_one_of(lp, settings.paralead);
}

// The end of a line is never in a word.
bool in_word() {
    const Window* wp = ed.current_window;
    return is_word_at(wp->dot.line->text(), wp->dot.offset, wp->dot.line->used());
}

// Steps forward until the point is in a word; false when the buffer ended.
bool forward_to_word() {
    while (!in_word())
        if (forward_character(FALSE, 1) != TRUE) return false;
    return true;
}

bool backward_to_word() {
    while (!in_word())
        if (backward_character(FALSE, 1) != TRUE) return false;
    return true;
}

} // namespace

int previous_paragraph(int f, int n) {
    if (n < 0) return next_paragraph(f, -n);
    Window* wp = ed.current_window;
    Line* first = wp->buffer->first_line();
    while (n-- > 0) {
        const Position was = wp->dot;
        // Step off the point first: on the first word of a paragraph the
        // command goes on to the previous paragraph instead of staying.
        if (backward_character(FALSE, 1) == TRUE) backward_to_word();
        wp->dot.offset = 0;
        while (wp->dot.line != first) {
            if (starts_paragraph(wp->dot.line) ||
                begins_with_one_of(wp->dot.line->prev(), settings.fmtlead))
                break;
            wp->dot.line = wp->dot.line->prev();
        }
        forward_to_word();
        // At the start of the buffer every further step stays there.
        if (wp->dot == was) break;
    }
    wp->flags |= UPD_MOVE;
    return TRUE;
}

int next_paragraph(int f, int n) {
    if (n < 0) return previous_paragraph(f, -n);
    Window* wp = ed.current_window;
    Line* header = wp->buffer->header_line;
    while (n-- > 0) {
        const Position was = wp->dot;
        bool on_word = forward_to_word();
        wp->dot.offset = 0;
        if (on_word && wp->dot.line != header) wp->dot.line = wp->dot.line->next();
        while (wp->dot.line != header) {
            if (starts_paragraph(wp->dot.line) ||
                begins_with_one_of(wp->dot.line, settings.fmtlead))
                break;
            wp->dot.line = wp->dot.line->next();
        }
        backward_to_word();
        wp->dot.offset = wp->dot.line->used();
        if (wp->dot == was) break;
    }
    wp->flags |= UPD_MOVE;
    return TRUE;
}
