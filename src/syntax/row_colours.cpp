// The cached colours of shown lines follow the edits made to them, so that
// the redisplay after a key draws its row without asking the tree: typed
// bytes take the colour of the byte before them, removed bytes take theirs
// away, the halves of a split line and the two lines of a join keep what
// they had. The reparse after the key colours the rows again, and the rows
// whose colours it changed are drawn again.
#include "core/core.hpp"
#include "syntax/state.hpp"
#include "syntax/syntax.hpp"

namespace {

using Colours = std::vector<uint8_t>;

// A line's colours are kept only while they fit its text.
Colours* cached(SyntaxState* st, const Line* lp) {
    auto it = st->colours.find(lp);
    if (it == st->colours.end()) return nullptr;
    if (it->second.size() == static_cast<size_t>(lp->used())) return &it->second;
    st->colours.erase(it);
    ++st->colours_epoch;
    return nullptr;
}

void drop(SyntaxState* st, const Line* lp) {
    if (st->colours.erase(lp)) ++st->colours_epoch;
}

// The line the edit makes or remakes comes right after `after`.
void hold(SyntaxState* st, SyntaxState::LineColours::node_type node, const Line* after,
          int32_t used) {
    st->moved = std::move(node);
    st->moved_after = after;
    st->moved_used = used;
}

// Colours for a line that does not exist yet (nullptr is never a line's
// key, and the node leaves the map at once).
SyntaxState::LineColours::node_type detached(SyntaxState* st, Colours colours) {
    auto it = st->colours.insert_or_assign(nullptr, std::move(colours)).first;
    return st->colours.extract(it);
}

uint8_t colour_before(const Colours& c, int32_t offset) {
    if (c.empty()) return NO_SYNTAX_COLOUR;
    return c[static_cast<size_t>(offset > 0 ? offset - 1 : 0)];
}

} // namespace

void settle_moved(SyntaxState* st) {
    if (st->moved.empty()) return;
    const Line* lp = st->moved_after->next();
    // A line record given back may come back as another line: views that
    // were all coloured are looked at again.
    if (lp != st->moved.key()) ++st->colours_epoch;
    if (lp->used() == st->moved_used && !st->colours.count(lp)) {
        st->moved.key() = lp;
        st->colours.insert(std::move(st->moved));
    }
    st->moved = {};
}

void forget_colours(SyntaxState* st) {
    st->moved = {};
    st->colours.clear();
    ++st->colours_epoch;
}

// Told before the edit is made: `kind` 0 insert, 1 remove, 2 split, 3 join.
void follow_edit(SyntaxState* st, Buffer* bp, const Line* lp, int32_t offset, int kind,
                 int32_t bytes) {
    settle_moved(st);
    const Line* header = bp->header_line;
    Colours* c = lp == header ? nullptr : cached(st, lp);
    switch (kind) {
    case 0: // insert; the line may move to a larger record
        if (lp == header) {
            hold(st, detached(st, Colours(static_cast<size_t>(bytes), NO_SYNTAX_COLOUR)),
                 lp->prev(), bytes);
        } else if (c) {
            c->insert(c->begin() + offset, static_cast<size_t>(bytes), colour_before(*c, offset));
            hold(st, st->colours.extract(lp), lp->prev(), lp->used() + bytes);
        }
        break;
    case 1: // remove
        if (c) c->erase(c->begin() + offset, c->begin() + offset + bytes);
        break;
    case 2: // split: a new line before lp takes the upper half
        if (lp == header) {
            hold(st, detached(st, {}), lp->prev(), 0);
        } else if (c) {
            Colours upper(c->begin(), c->begin() + offset);
            c->erase(c->begin(), c->begin() + offset);
            hold(st, detached(st, std::move(upper)), lp->prev(), offset);
        }
        break;
    case 3: { // join: lp and the line after it become one, maybe in a new record
        const Line* next = lp->next();
        Colours* d = next == header ? nullptr : cached(st, next);
        if (c && d) {
            c->insert(c->end(), d->begin(), d->end());
            hold(st, st->colours.extract(lp), lp->prev(), lp->used() + next->used());
        } else {
            drop(st, lp);
        }
        // A line from below comes into view.
        drop(st, next);
        ++st->colours_epoch;
        break;
    }
    default:
        break;
    }
}

bool rows_covered(SyntaxState* st, const Line* top, int rows) {
    for (const SyntaxState::Cover& c : st->covers)
        if (c.top == top && c.rows == rows && c.epoch == st->colours_epoch) return true;
    return false;
}

void note_covered(SyntaxState* st, const Line* top, int rows) {
    st->covers[st->next_cover++ % std::size(st->covers)] = {top, rows, st->colours_epoch};
}
