// goto-matching-fence: from a bracket at the point to its partner, counting
// nested brackets of the same kind.
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "edit/fence_scan.hpp"

int goto_matching_fence(int, int) {
    Window* wp = ed.current_window;
    Position p = wp->dot;
    const int c = p.byte_here();
    int match = open_fence_of(c);
    bool forward = false;
    if (!match) {
        match = close_fence_of(c);
        forward = true;
    }
    if (!match || !find_partner_fence(p, wp->buffer->header_line, c, match, forward)) {
        term->beep();
        return FALSE;
    }
    wp->dot = p;
    wp->flags |= UPD_MOVE;
    return TRUE;
}
