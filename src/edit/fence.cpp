// goto-matching-fence: from a bracket at the point to its partner, counting
// nested brackets of the same kind.
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "edit/text_cursor.hpp"

int goto_matching_fence(int, int) {
    Window* wp = ed.current_window;
    TextCursor cur{wp->buffer, wp->dot_line, wp->dot_offset};
    int c = cur.here();
    int match = open_fence_of(c);
    bool forward = false;
    if (!match) {
        match = close_fence_of(c);
        forward = true;
    }
    if (!match) {
        term->beep();
        return FALSE;
    }
    int depth = 1;
    while (depth > 0) {
        if (!(forward ? cur.forward() : cur.back())) break;
        int here = cur.here();
        if (here == c)
            ++depth;
        else if (here == match)
            --depth;
        if (forward ? cur.at_last_end() : cur.at_start()) break;
    }
    if (depth != 0) {
        term->beep();
        return FALSE;
    }
    wp->dot_line = cur.line;
    wp->dot_offset = cur.offset;
    wp->flags |= UPD_MOVE;
    return TRUE;
}
