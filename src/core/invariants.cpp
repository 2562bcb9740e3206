/*
 * Walks the buffer list and stops at the first broken rule, whose description is handed back up as
 * a string. Each buffer's line ring is walked first, gathering the address of every line, header
 * line included, into a set. The positions held by its windows, or its saved ones when no window
 * shows it, are then looked up in that set, so the ring check has to come first. The screens and
 * the current buffer are checked last.
 */
#include "core/invariants.hpp"

#include <unordered_set>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/window.hpp"

namespace {

using LineSet = std::unordered_set<const Line*>;

std::string check_ring(const Buffer* bp, LineSet& lines) {
    const Line* hp = bp->header_line;
    if (!hp) return "buffer " + bp->name + " has no header line";
    lines.insert(hp);
    const Line* lp = hp;
    size_t guard = 0;
    do {
        if (lp->next()->prev() != lp)
            return "line ring of " + bp->name + " is not linked both ways";
        if (lp->used() < 0 || lp->used() > lp->size())
            return "line of " + bp->name + " has used > size";
        lp = lp->next();
        lines.insert(lp);
        if (++guard > 100000000) return "line ring of " + bp->name + " is not closed";
    } while (lp != hp);
    if (hp->used() != 0) return "header line of " + bp->name + " holds text";
    return "";
}

std::string check_position(const LineSet& lines, const Line* lp, int32_t offset,
                           const std::string& what, bool may_be_null) {
    if (!lp) return may_be_null ? "" : what + " is null";
    // Looked up by address before used() is read, so a pointer to a released line is reported, not
    // followed.
    if (!lines.count(lp)) return what + " is not on a line of its buffer";
    // An offset equal to used() is the end of the line: 5 bytes allow 0 to 5. The header line
    // holds no text, so only 0 passes there.
    if (offset < 0 || offset > lp->used()) return what + " has an offset out of range";
    return "";
}

std::string check_window(const Window* wp, const LineSet& lines) {
    std::string why;
    if ((why = check_position(lines, wp->dot.line, wp->dot.offset, "point", false)).size())
        return why;
    if ((why = check_position(lines, wp->top_line, 0, "top line", false)).size()) return why;
    for (int i = 0; i < NMARKS; ++i)
        if ((why = check_position(lines, wp->marks[i].line, wp->marks[i].offset,
                                  "mark " + std::to_string(i), true))
                .size())
            return why;
    return "";
}

} // namespace

std::string check_invariants() {
    std::string why;
    // The list is kept in name order when buffers are made, but a renamed
    // buffer keeps its place, so order is not an invariant.
    for (const Buffer* bp = ed.buffer_list; bp; bp = bp->next) {
        LineSet lines;
        if ((why = check_ring(bp, lines)).size()) return why;
        int shown = 0;
        for_each_window([&](Window* wp) {
            if (wp->buffer != bp) return;
            ++shown;
            // After a failure the other windows are only counted; checking them would overwrite
            // the message.
            if (why.empty()) {
                why = check_window(wp, lines);
                if (!why.empty()) why = "window on " + bp->name + ": " + why;
            }
        });
        if (!why.empty()) return why;
        if (shown != bp->window_count) return "window count of " + bp->name + " is wrong";
        // line_free moves the saved positions only while no window shows the buffer, so in a shown
        // buffer they may be stale and are skipped.
        if (bp->window_count == 0) {
            if ((why = check_position(lines, bp->dot.line, bp->dot.offset,
                                      "saved point of " + bp->name, false))
                    .size())
                return why;
            for (int i = 0; i < NMARKS; ++i)
                if ((why = check_position(lines, bp->marks[i].line, bp->marks[i].offset,
                                          "saved mark of " + bp->name, true))
                        .size())
                    return why;
        }
    }
    if (services.check_screens && (why = services.check_screens()).size()) return why;
    if (ed.current_window && ed.current_window->buffer != ed.current_buffer)
        return "current buffer is not the current window's";
    return "";
}
