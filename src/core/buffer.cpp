// Buffers: finding and creating them by name, clearing and freeing them.
#include "core/buffer.hpp"

#include <cstdlib>

#include "core/editor.hpp"
#include "core/line_block.hpp"
#include "core/services.hpp"
#include "core/undo.hpp"
#include "core/window.hpp"

namespace {

// A position on one of the lines going away ends on the header line.
void to_header(Position& p, Line* header) {
    if (p.line && p.line != header) p = {header, 0};
}

// Frees the whole ring at once: every position on it moves to the header
// line, where freeing the lines one by one would leave it, in one pass over
// the windows instead of one per line (a million lines at exit).
void free_lines(Buffer* bp) {
    Line* hp = bp->header_line;
    if (hp->next() == hp) return;
    for_each_window([&](Window* wp) {
        if (wp->buffer != bp) return;
        if (wp->top_line) wp->top_line = hp;
        to_header(wp->dot, hp);
        for (Position& mark : wp->marks) to_header(mark, hp);
    });
    to_header(bp->dot, hp);
    for (Position& mark : bp->marks) to_header(mark, hp);
    for (Buffer* other = ed.buffer_list; other; other = other->next)
        other->line_cache_line = nullptr;
    bp->line_cache_line = nullptr;
    tell_text_rebuilt(bp);
    for (Line* lp = hp->next(); lp != hp;) {
        Line* next = lp->next();
        line_release(lp);
        lp = next;
    }
    hp->set_next(hp);
    hp->set_prev(hp);
}

// Lines hidden by narrowing are off the ring; no position refers to them.
void free_hidden_chain(Line*& chain) {
    while (Line* lp = chain) {
        chain = lp->next();
        line_release(lp);
    }
}

// Frees the record and its header; the caller unlinked it.
void destroy(Buffer* bp) {
    if (bp->syntax && text_listener.freed) text_listener.freed(bp);
    clear_undo(bp);
    free_lines(bp);
    free_hidden_chain(bp->hidden_top);
    free_hidden_chain(bp->hidden_bottom);
    release_line_blocks(bp);
    line_release(bp->header_line);
    delete bp;
}

} // namespace

Buffer* find_buffer(std::string_view name, bool create, int flags) {
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        if (bp->name == name) return bp;
    if (!create) return nullptr;

    Line* header = line_alloc(0);
    if (!header) return nullptr;
    auto* bp = new (std::nothrow) Buffer;
    if (!bp) {
        line_release(header);
        return nullptr;
    }
    header->set_next(header);
    header->set_prev(header);
    bp->header_line = header;
    bp->name = std::string(name.substr(0, NBUFN - 1));
    bp->flags = flags;
    bp->modes = settings.gmode;
    bp->last_used = ed.buffer_use_counter;
    bp->dot.line = header;

    if (!ed.buffer_list || ed.buffer_list->name > bp->name) {
        bp->next = ed.buffer_list;
        ed.buffer_list = bp;
    } else {
        Buffer* at = ed.buffer_list;
        while (at->next && at->next->name <= bp->name) at = at->next;
        bp->next = at->next;
        at->next = bp;
    }
    return bp;
}

Buffer* next_visible_buffer() {
    Buffer* start = ed.current_buffer;
    Buffer* bp = start ? start->next : ed.buffer_list;
    for (;;) {
        if (!bp) bp = ed.buffer_list;
        if (bp == start) return nullptr;
        if (!(bp->flags & BF_INVISIBLE)) return bp;
        bp = bp->next;
        if (!start && !bp) return nullptr;
    }
}

int clear_buffer(Buffer* bp) {
    if ((bp->flags & BF_CHANGED) && !(bp->flags & BF_INVISIBLE)) {
        int answer = ask_user_yes_no("Discard changes");
        if (answer != TRUE) return answer;
    }
    bp->flags &= ~BF_CHANGED;
    free_lines(bp);
    // Lines hidden by narrowing may still live in the blocks.
    if (!bp->hidden_top && !bp->hidden_bottom) release_line_blocks(bp);
    bp->dot = {bp->header_line, 0};
    bp->marks = {};
    bp->first_col = 0;
    clear_undo(bp);
    return TRUE;
}

void drop_hidden_lines(Buffer* bp) {
    if (!(bp->flags & BF_NARROWED)) return;
    free_hidden_chain(bp->hidden_top);
    free_hidden_chain(bp->hidden_bottom);
    bp->hidden_top_count = 0;
    bp->flags &= ~BF_NARROWED;
    if (bp->header_line->next() == bp->header_line) release_line_blocks(bp);
}

int kill_buffer(Buffer* bp) {
    if (bp->window_count != 0) {
        notice("Buffer is being displayed");
        return FALSE;
    }
    if (bp->exec_count != 0) {
        notice("%%Can not kill an executing buffer");
        return FALSE;
    }
    bp->param_names.clear();
    if (services.buffer_killed) services.buffer_killed(bp);
    clear_undo(bp);
    int status = clear_buffer(bp);
    if (status != TRUE) return status;
    if (ed.buffer_list == bp)
        ed.buffer_list = bp->next;
    else
        for (Buffer* at = ed.buffer_list; at; at = at->next)
            if (at->next == bp) {
                at->next = bp->next;
                break;
            }
    // The editor's own pointers to its list buffers must not outlive them.
    for (Buffer** slot : {&ed.list_buffers_buffer, &ed.list_screens_buffer, &ed.list_undos_buffer})
        if (*slot == bp) *slot = nullptr;
    destroy(bp);
    return TRUE;
}

Buffer* list_buffer(Buffer*& slot, const char* name) {
    if (!slot) slot = find_buffer(name, true, BF_INVISIBLE);
    return slot;
}

void free_all_buffers() {
    while (Buffer* bp = ed.buffer_list) {
        ed.buffer_list = bp->next;
        destroy(bp);
    }
    ed.current_buffer = nullptr;
}

bool any_changed_buffer() {
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        if ((bp->flags & BF_CHANGED) && !(bp->flags & BF_INVISIBLE)) return true;
    return false;
}

std::string changed_buffer_names(size_t width) {
    std::string names;
    int more = 0;
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next) {
        if (!(bp->flags & BF_CHANGED) || (bp->flags & BF_INVISIBLE)) continue;
        // Room is kept for the closing text of a list that is cut.
        const size_t room = width > 24 ? width - 24 : 0;
        if (more || (!names.empty() && names.size() + 2 + bp->name.size() > room)) {
            ++more;
            continue;
        }
        if (!names.empty()) names += ", ";
        names += bp->name;
    }
    std::string text = "[Modified: " + names;
    if (more) text += " and " + std::to_string(more) + " more";
    return text + "]";
}

Buffer* least_recently_used_buffer() {
    Buffer* best = nullptr;
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        if (bp->last_used > 0 && (!best || bp->last_used < best->last_used)) best = bp;
    return best;
}

std::string format_number_field(int width, long value) {
    // A value wider than the field is shown whole rather than cut.
    std::string digits = std::to_string(value < 0 ? 0 : value);
    if (static_cast<int>(digits.size()) >= width) return digits;
    return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

long buffer_size(const Buffer* bp) {
    long size = 0;
    for (const Line* lp = bp->header_line->next(); lp != bp->header_line; lp = lp->next())
        size += lp->used() + 1;
    return size;
}
