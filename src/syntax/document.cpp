// Where each line starts in the text the parser sees (each line followed by
// one line end), found by walking from a line whose start is known: the
// line before the last edit, or where the parser last read. Typing stays on
// one line, so these walks are a step or two; a jump elsewhere costs one
// walk of the distance, as line numbers do.
#include <algorithm>

#include "core/core.hpp"
#include "syntax/state.hpp"

namespace {

Place header_place(Buffer* bp) {
    return {bp->header_line, -1, -1};
}

Place next_of(const Place& p) {
    return {p.line->next(), p.row + 1, p.byte + p.line->used() + 1};
}

Place prev_of(const Place& p) {
    const Line* prev = p.line->prev();
    return {prev, p.row - 1, p.byte - prev->used() - 1};
}

} // namespace

void measure_text(SyntaxState* st, Buffer* bp) {
    int64_t bytes = 0;
    int32_t lines = 0, longest = 0;
    for (const Line* lp = bp->first_line(); lp != bp->header_line; lp = lp->next()) {
        bytes += lp->used() + 1;
        ++lines;
        longest = std::max(longest, lp->used());
    }
    st->bytes = bytes;
    st->lines = lines;
    st->measured = true;
    forget_places(st, bp);
    if (bytes > 16 * 1024 * 1024)
        st->refused = "file over 16 MB";
    else if (longest > 100000)
        st->refused = "a line over 100000 bytes";
    else
        st->refused = nullptr;
}

void forget_places(SyntaxState* st, Buffer* bp) {
    st->anchor = st->reader = header_place(bp);
}

// Walks from both known places in both directions at once until lp is met.
Place locate_line(SyntaxState* st, Buffer* bp, const Line* lp) {
    const Line* header = bp->header_line;
    if (lp == header) return {header, st->lines, st->bytes};
    if (st->anchor.line == lp) return st->anchor;
    if (st->reader.line == lp) return st->reader;
    Place walkers[4] = {st->anchor, st->anchor, st->reader, st->reader};
    bool forward[4] = {true, false, true, false};
    bool done[4] = {};
    for (;;) {
        bool moved = false;
        for (int k = 0; k < 4; ++k) {
            if (done[k]) continue;
            Place& w = walkers[k];
            // Backward walkers stop at the header; forward ones too, except
            // when they start there.
            if (forward[k]) {
                if (w.line->next() == header) {
                    done[k] = true;
                    continue;
                }
                w = next_of(w);
            } else {
                if (w.line == header || w.line->prev() == header) {
                    done[k] = true;
                    continue;
                }
                w = prev_of(w);
            }
            moved = true;
            if (w.line == lp) {
                st->reader = w;
                return w;
            }
        }
        if (!moved) break;
    }
    // Not on the ring: nothing can be trusted; measure again.
    measure_text(st, bp);
    Place p = header_place(bp);
    while (p.line->next() != header && p.line != lp) p = next_of(p);
    return p;
}

// The line at a row (0-based), walking from the nearest known place.
const Line* line_at_row(SyntaxState* st, Buffer* bp, int32_t row) {
    const Line* header = bp->header_line;
    if (row < 0 || row >= st->lines) return header;
    Place candidates[3] = {st->reader, st->anchor, header_place(bp)};
    Place best = candidates[0];
    for (const Place& c : candidates)
        if (std::abs(c.row - row) < std::abs(best.row - row)) best = c;
    // From the last line when that is nearer still.
    if (st->lines - 1 - row < std::abs(best.row - row) && header->prev() != header)
        best = {header->prev(), st->lines - 1, st->bytes - header->prev()->used() - 1};
    while (best.row < row && best.line->next() != header) best = next_of(best);
    while (best.row > row && best.line->prev() != header) best = prev_of(best);
    st->reader = best;
    return best.line;
}

// After an edit at `at` (lp's place before it): the sizes change, and the
// known places become the line before lp, whose start the edit cannot move.
void note_edit_geometry(SyntaxState* st, Buffer* bp, const Line* lp, int32_t, int kind,
                        int32_t bytes, const Place& at) {
    const Line* header = bp->header_line;
    Place before;
    if (lp == header)
        before = header->prev() == header
                     ? header_place(bp)
                     : Place{header->prev(), st->lines - 1, st->bytes - header->prev()->used() - 1};
    else
        before = lp->prev() == header ? header_place(bp) : prev_of(at);
    switch (kind) {
    case 0: // insert
        st->bytes += bytes + (lp == header ? 1 : 0);
        if (lp == header) ++st->lines;
        break;
    case 1: // remove
        st->bytes -= bytes;
        break;
    case 2: // split
        st->bytes += 1;
        ++st->lines;
        break;
    case 3: // join
        st->bytes -= 1;
        --st->lines;
        break;
    }
    st->anchor = st->reader = before;
}
