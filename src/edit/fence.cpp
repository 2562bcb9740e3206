// goto-matching-fence: from a bracket at the point to its partner, counting
// nested brackets of the same kind.
#include "edit/fence.hpp"

#include "display/terminal.hpp"
#include "display/window.hpp"
#include "input/command_decls.hpp"
#include "input/editor.hpp"

bool find_partner_fence(Position& p, const Line* header, int fence, int partner, bool forward,
                        const Line* stop) {
    int depth = 1;
    while (depth > 0 && p.line != stop &&
           (forward ? p.next_byte(header) : p.previous_byte(header))) {
        const int here = p.byte_here();
        if (here == fence)
            ++depth;
        else if (here == partner)
            --depth;
    }
    return depth == 0;
}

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
