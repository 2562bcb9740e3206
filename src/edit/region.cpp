// The region: the text between the point and mark 0 of the current window,
// found by searching from the point in both directions at once, and the
// commands that change the case of its letters.
#include "edit/region.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/words.hpp"

int get_region(Region& r) {
    Window* wp = ed.current_window;
    Line* mark = wp->marks[0].line;
    if (!mark) {
        message_write("No mark set in this window");
        return FALSE;
    }
    Line* dot = wp->dot.line;
    int32_t dot_offset = wp->dot.offset;
    int32_t mark_offset = wp->marks[0].offset;
    if (mark == dot) {
        r.start = {dot, std::min(dot_offset, mark_offset)};
        r.size = std::abs(dot_offset - mark_offset);
        return TRUE;
    }
    Line* header = wp->buffer->header_line;
    Line* fwd = dot;
    Line* back = dot;
    long fsize = static_cast<long>(dot->used()) - dot_offset + 1;
    long bsize = dot_offset;
    while (fwd != header || back->prev() != header) {
        if (fwd != header) {
            fwd = fwd->next();
            if (fwd == mark) {
                r.start = {dot, dot_offset};
                r.size = fsize + mark_offset;
                return TRUE;
            }
            fsize += fwd->used() + 1;
        }
        if (back->prev() != header) {
            back = back->prev();
            bsize += back->used() + 1;
            if (back == mark) {
                r.start = {mark, mark_offset};
                r.size = bsize - mark_offset;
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
    if (!ed.current_window || !ed.current_window->marks[0].line) {
        out = "ERROR";
        return FALSE;
    }
    if (get_region(r) != TRUE) {
        out = "ERROR";
        return FALSE;
    }
    walk_region(r, [&](int c, bool) {
        if (out.size() >= limit) return false;
        out += static_cast<char>(c);
        return true;
    });
    return TRUE;
}

int region_line_count() {
    Region r;
    if (get_region(r) != TRUE) return 0;
    Window* wp = ed.current_window;
    wp->dot = r.start;
    Line* header = wp->buffer->header_line;
    long total = r.size + r.start.offset;
    int lines = 0;
    for (const Line* lp = r.start.line; total > 0 && lp != header; lp = lp->next()) {
        ++lines;
        total -= lp->used() + 1;
    }
    return lines;
}

namespace {

// The region is walked by its bytes as they were; a character whose other
// case is longer or shorter moves the end, and a point that stood at the
// end moves with it.
int change_region_case(bool to_upper) {
    if (in_view_mode()) return view_refusal();
    Region r;
    int status = get_region(r);
    if (status != TRUE) return status;
    line_changed(UPD_HARD);
    Window* wp = ed.current_window;
    // A line that grows may move, so the start is found again by counting
    // back over the changed text rather than kept as a pointer.
    const bool point_at_start = wp->dot.line == r.start.line && wp->dot.offset == r.start.offset;
    wp->dot = r.start;
    long changed = 0; // bytes of the region as it is now
    for (long left = r.size; left > 0;) {
        Line* lp = wp->dot.line;
        if (wp->dot.offset == lp->used()) {
            wp->dot = {lp->next(), 0};
            --left;
            ++changed;
            continue;
        }
        const int32_t old_length = next_char_length(lp->text(), wp->dot.offset, lp->used());
        const int32_t new_length = change_case_at_point(to_upper);
        if (new_length < 0) return FALSE;
        wp->dot.offset += new_length;
        left -= old_length;
        changed += new_length;
    }
    while (point_at_start && changed > 0) {
        if (wp->dot.offset >= changed) {
            wp->dot.offset -= static_cast<int32_t>(changed);
            break;
        }
        changed -= wp->dot.offset + 1;
        wp->dot.line = wp->dot.line->prev();
        wp->dot.offset = wp->dot.line->used();
    }
    return TRUE;
}

} // namespace

int case_region_lower(int, int) {
    return change_region_case(false);
}
int case_region_upper(int, int) {
    return change_region_case(true);
}
