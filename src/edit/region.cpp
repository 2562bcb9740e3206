// The region: the text between the point and mark 0 of the current window,
// found by searching from the point in both directions at once, and the
// commands that change the case of its letters.
#include "edit/region.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/buffer.hpp"
#include "core/line.hpp"
#include "core/undo.hpp"
#include "display/message.hpp"
#include "display/window.hpp"
#include "edit/chars.hpp"
#include "input/editor.hpp"

int get_region(Region& r) {
    Window* wp = ed.current_window;
    Line* mark = wp->mark_line[0];
    if (!mark) {
        message_write("No mark set in this window");
        return FALSE;
    }
    Line* dot = wp->dot_line;
    int32_t dot_off = wp->dot_offset;
    int32_t mark_off = wp->mark_offset[0];
    if (mark == dot) {
        r.line = dot;
        r.offset = std::min(dot_off, mark_off);
        r.size = std::abs(dot_off - mark_off);
        return TRUE;
    }
    Line* header = wp->buffer->header_line;
    Line* fwd = dot;
    Line* back = dot;
    long fsize = static_cast<long>(dot->used) - dot_off + 1;
    long bsize = dot_off;
    while (fwd != header || back->prev != header) {
        if (fwd != header) {
            fwd = fwd->next;
            if (fwd == mark) {
                r.line = dot;
                r.offset = dot_off;
                r.size = fsize + mark_off;
                return TRUE;
            }
            fsize += fwd->used + 1;
        }
        if (back->prev != header) {
            back = back->prev;
            bsize += back->used + 1;
            if (back == mark) {
                r.line = mark;
                r.offset = mark_off;
                r.size = bsize - mark_off;
                return TRUE;
            }
        }
    }
    message_write("Bug: lost mark");
    return FALSE;
}

int region_text(std::string& out, size_t limit) {
    out.clear();
    Region r;
    // $region reads the region silently: no mark gives "ERROR", no message.
    if (!ed.current_window || !ed.current_window->mark_line[0]) {
        out = "ERROR";
        return FALSE;
    }
    if (get_region(r) != TRUE) {
        out = "ERROR";
        return FALSE;
    }
    const Line* lp = r.line;
    int32_t off = r.offset;
    for (long left = r.size; left > 0 && out.size() < limit; --left) {
        if (off == lp->used) {
            out += '\r';
            lp = lp->next;
            off = 0;
        } else {
            out += lp->text()[off++];
        }
    }
    return TRUE;
}

int region_line_count() {
    Region r;
    if (get_region(r) != TRUE) return 0;
    Window* wp = ed.current_window;
    wp->dot_line = r.line;
    wp->dot_offset = r.offset;
    Line* header = wp->buffer->header_line;
    long total = r.size + r.offset;
    int lines = 0;
    for (const Line* lp = r.line; total > 0 && lp != header; lp = lp->next) {
        ++lines;
        total -= lp->used + 1;
    }
    return lines;
}

namespace {

int change_region_case(bool to_upper) {
    if (in_view_mode()) return view_refusal();
    Region r;
    int status = get_region(r);
    if (status != TRUE) return status;
    line_changed(UPD_HARD);
    Window* wp = ed.current_window;
    Line* saved_line = wp->dot_line;
    int32_t saved_offset = wp->dot_offset;
    wp->dot_line = r.line;
    wp->dot_offset = r.offset;
    for (long left = r.size; left > 0; --left) {
        Line* lp = wp->dot_line;
        if (wp->dot_offset == lp->used) {
            wp->dot_line = lp->next;
            wp->dot_offset = 0;
            continue;
        }
        int c = static_cast<unsigned char>(lp->text()[wp->dot_offset]);
        bool change = to_upper ? is_lower(c) : is_upper(c);
        if (change) {
            record_undo(UNDO_REPC, 1, c);
            lp->text()[wp->dot_offset] =
                static_cast<char>(to_upper ? to_upper_char(c) : to_lower_char(c));
        }
        ++wp->dot_offset;
    }
    wp->dot_line = saved_line;
    wp->dot_offset = saved_offset;
    return TRUE;
}

} // namespace

int case_region_lower(int, int) {
    return change_region_case(false);
}
int case_region_upper(int, int) {
    return change_region_case(true);
}
