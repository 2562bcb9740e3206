// Narrowing: the lines outside the region are unlinked from the buffer's
// ring into two hidden chains (above and below), so every other part of the
// editor sees only the region's lines, until widening links them back.
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/motion.hpp"
#include "edit/region.hpp"

namespace {

// The hidden chain keeps its inner links and ends in null on both sides, which is how show_above
// finds its last line. Nothing is stored when the region already starts on the first line.
void hide_above(Buffer* bp, Line* first_shown) {
    Line* header = bp->header_line;
    Line* old_first = header->next();
    if (first_shown == old_first) return;
    int32_t count = 0;
    for (Line* lp = old_first; lp != first_shown; lp = lp->next()) ++count;
    bp->hidden_top = old_first;
    bp->hidden_top_count = count;
    old_first->set_prev(nullptr);
    // Reads the old prev link of first_shown, so it must run before that link is pointed at the
    // header.
    first_shown->prev()->set_next(nullptr);
    header->set_next(first_shown);
    first_shown->set_prev(header);
}

// A first_hidden equal to the header means nothing lies below the region. The caller passes a line
// after the first shown one, so last_shown is never the header.
void hide_from(Buffer* bp, Line* first_hidden) {
    Line* header = bp->header_line;
    if (first_hidden == header) return;
    Line* old_last = header->prev();
    Line* last_shown = first_hidden->prev();
    bp->hidden_bottom = first_hidden;
    first_hidden->set_prev(nullptr);
    old_last->set_next(nullptr);
    last_shown->set_next(header);
    header->set_prev(last_shown);
}

void show_above(Buffer* bp) {
    Line* chain = bp->hidden_top;
    if (!chain) return;
    Line* header = bp->header_line;
    Line* last = chain;
    while (last->next()) last = last->next();
    // With no visible line left, first is the header itself, and the same four links still close
    // the ring.
    Line* first = header->next();
    last->set_next(first);
    first->set_prev(last);
    header->set_next(chain);
    chain->set_prev(header);
    bp->hidden_top = nullptr;
    bp->hidden_top_count = 0;
}

void show_below(Buffer* bp) {
    Line* chain = bp->hidden_bottom;
    if (!chain) return;
    Line* header = bp->header_line;
    // What stood at the end of the visible part stands before the lines
    // that come back.
    Window* wp = ed.current_window;
    if (wp->dot.line == header) {
        wp->dot = {chain, 0};
    }
    for (int i = 0; i < NMARKS; ++i)
        if (wp->marks[i].line == header) {
            wp->marks[i] = {chain, 0};
        }
    Line* last = chain;
    while (last->next()) last = last->next();
    Line* old_last = header->prev();
    old_last->set_next(chain);
    chain->set_prev(old_last);
    last->set_next(header);
    header->set_prev(last);
    bp->hidden_bottom = nullptr;
}

} // namespace

int narrow_to_region(int, int) {
    Window* wp = ed.current_window;
    Buffer* bp = wp->buffer;
    if (bp->flags & BF_NARROWED) {
        message_write("%%This buffer is already narrowed");
        return FALSE;
    }
    Region r;
    int status = get_region(r);
    if (status != TRUE) return status;
    wp->dot = {r.start.line, 0};
    // Counted from the start of the first line, so that the loop below can take off whole lines.
    long size = r.size + r.start.offset;
    if (size <= r.start.line->used()) {
        message_write("%%Must narrow at least 1 full line");
        return FALSE;
    }
    // The first line below the region: a region ending inside a line
    // leaves that whole line outside.
    Line* header = bp->header_line;
    Line* below = r.start.line;
    // With lines of 5, 3 and 10 characters and a region of 9 from offset 2, size goes 11, 5, 1 and
    // the walk stops at the third line, leaving two shown.
    while (below != header && size > below->used()) {
        size -= below->used() + 1;
        below = below->next();
    }
    hide_above(bp, r.start.line);
    hide_from(bp, below);
    invalidate_line_numbers(bp);
    tell_text_rebuilt(bp);
    // A top line, point or mark left on a hidden line would lead a walk into null instead of the
    // header. Marks that were unset become set here too.
    for_each_window([&](Window* w) {
        if (w->buffer != bp) return;
        w->top_line = w->dot.line = r.start.line;
        w->dot.offset = 0;
        w->marks.fill({r.start.line, 0});
        w->flags |= UPD_HARD | UPD_MODE;
    });
    // The flag records the state because a region covering the whole buffer leaves both chains
    // null.
    bp->flags |= BF_NARROWED;
    message_write("[Buffer is narrowed]");
    return TRUE;
}

int widen_from_region(int, int) {
    Buffer* bp = ed.current_window->buffer;
    if (!(bp->flags & BF_NARROWED)) {
        message_write("%%This buffer is not narrowed");
        return FALSE;
    }
    show_above(bp);
    show_below(bp);
    invalidate_line_numbers(bp);
    tell_text_rebuilt(bp);
    mark_buffer_windows(bp, UPD_HARD | UPD_MODE);
    bp->flags &= ~BF_NARROWED;
    message_write("[Buffer is widened]");
    return TRUE;
}
