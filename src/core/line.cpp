// Lines and the editing primitives. Every text change in the editor goes
// through these functions: they record undo entries before changing text,
// flag the windows to redraw, and move every stored position (points, marks
// and top lines of all windows on all screens) so none is ever left dangling.
#include "core/line.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/alloc.hpp"
#include "core/buffer.hpp"
#include "core/columns.hpp"
#include "core/editor.hpp"
#include "core/kill_ring.hpp"
#include "core/line_block.hpp"
#include "core/line_links.hpp"
#include "core/services.hpp"
#include "core/undo.hpp"
#include "core/utf8.hpp"
#include "core/window.hpp"

namespace {

int32_t round_up_16(int64_t n) {
    return static_cast<int32_t>((n + 15) & ~int64_t{15});
}

// The size a line grows to when `need` bytes no longer fit. Short lines grow
// to the next 16 bytes; a long one gets an eighth more besides, so that
// typing at the end of a line of megabytes copies it now and then instead of
// every 16 keys.
int32_t grown_size(int64_t need) {
    int64_t spare = need >= 4096 ? need / 8 : 0;
    return round_up_16(std::min<int64_t>(need + spare, MAX_LINE_BYTES));
}

// A change logged for undo that could not be made (the heap refused) would
// make a later undo change text that was never there: the log goes.
int forget_unmade_change() {
    clear_undo(ed.current_buffer);
    return FALSE;
}

void link_before(Line* lp, Line* before) {
    lp->set_next(before);
    lp->set_prev(before->prev());
    before->prev()->set_next(lp);
    before->set_prev(lp);
}

Line* make_line(int32_t size, int32_t used) {
    void* storage = alloc_or_reclaim(HEAP_LINE_HEAD + static_cast<size_t>(size));
    if (!storage) {
        notice_abort("%%Out of memory");
        return nullptr;
    }
    return heap_line_in(storage, size, used);
}

// A line about to get a successor keeps a line end: a last line that had
// none in its file is no longer last.
void end_last_line(Buffer* bp) {
    Line* last = bp->header_line->prev();
    if (last != bp->header_line && last->end() == LE_NONE)
        last->set_end(inherited_line_end(last, bp->header_line));
}

// Appends a new line of the given capacity and length at the end of the
// buffer, with the line end of the lines before it.
Line* append_fresh_line(Buffer* bp, int32_t size, int32_t used) {
    Line* fresh = make_line(size, used);
    if (!fresh) return nullptr;
    end_last_line(bp);
    // A line typed into an empty buffer ends as in a new file; a buffer read
    // from an empty file (its header line's end is none) and left holding a
    // single empty line is written back empty (see put_lines).
    Line* before = bp->header_line->prev();
    fresh->set_end(before == bp->header_line ? LE_LF : before->end());
    link_before(fresh, bp->header_line);
    return fresh;
}

// Puts `fresh` where `old` was in the ring; old is not freed.
void replace_in_ring(Line* old, Line* fresh) {
    fresh->set_next(old->next());
    fresh->set_prev(old->prev());
    old->prev()->set_next(fresh);
    old->next()->set_prev(fresh);
}

// The line-number cache follows a line that was replaced by a copy.
void cache_follow(Buffer* bp, Line* old, Line* fresh) {
    if (bp->line_cache_line == old) bp->line_cache_line = fresh;
}

// A heap line grown where the allocator can (a large one is moved by the
// system's page tables, not copied); its neighbours follow it. Null when
// memory ran out, and lp is as it was.
Line* grow_heap_line(Line* lp, int32_t size) {
    Line* prev = lp->prev();
    Line* next = lp->next();
    void* storage =
        realloc_or_reclaim(heap_line_storage(lp), HEAP_LINE_HEAD + static_cast<size_t>(size));
    if (!storage) {
        notice_abort("%%Out of memory");
        return nullptr;
    }
    auto* grown = reinterpret_cast<Line*>(static_cast<char*>(storage) + sizeof(HeapLineHead));
    grown->head()->size = size;
    if (reinterpret_cast<uintptr_t>(grown) != reinterpret_cast<uintptr_t>(lp)) {
        prev->set_next(grown);
        next->set_prev(grown);
    }
    return grown;
}

bool line_too_long(int64_t bytes) {
    if (bytes <= MAX_LINE_BYTES) return false;
    notice("%%Line too long");
    return true;
}

Window* cw() {
    return ed.current_window;
}

} // namespace

std::string_view line_end_text(LineEnd end) {
    switch (end) {
    case LE_LF:
        return "\n";
    case LE_CRLF:
        return "\r\n";
    case LE_CR:
        return "\r";
    case LE_NONE:
        break;
    }
    return {};
}

LineEnd inherited_line_end(const Line* lp, const Line* header) {
    if (lp->end() != LE_NONE) return static_cast<LineEnd>(lp->end());
    if (lp->prev() != header && lp->prev()->end() != LE_NONE)
        return static_cast<LineEnd>(lp->prev()->end());
    return LE_LF;
}

Line* line_alloc(int32_t n) {
    return make_line(n, n);
}

void line_free(Line* lp) {
    Line* next = lp->next();
    for_each_window([&](Window* wp) {
        if (wp->top_line == lp) wp->top_line = next;
        if (wp->dot.line == lp) {
            wp->dot = {next, 0};
        }
        for (int i = 0; i < NMARKS; ++i)
            if (wp->marks[i].line == lp) {
                wp->marks[i] = {next, 0};
            }
    });
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next) {
        if (bp->line_cache_line) bp->line_cache_line = nullptr;
        if (bp->window_count != 0) continue;
        if (bp->dot.line == lp) {
            bp->dot = {next, 0};
        }
        for (int i = 0; i < NMARKS; ++i)
            if (bp->marks[i].line == lp) {
                bp->marks[i] = {next, 0};
            }
    }
    lp->prev()->set_next(lp->next());
    lp->next()->set_prev(lp->prev());
    line_release(lp);
}

TextListener text_listener;

void tell_text_edit(Buffer* bp, const Line* lp, int32_t offset, TextEdit kind, int32_t bytes) {
    if (text_listener.edit && bp->syntax) text_listener.edit(bp, lp, offset, kind, bytes);
}

void tell_text_rebuilt(Buffer* bp) {
    if (text_listener.rebuilt && bp->syntax) text_listener.rebuilt(bp);
}

TextChange last_text_change;
namespace {
StateReset reset_text_change([] { last_text_change = TextChange{}; });
}

void note_text_change() {
    ++last_text_change.count;
    last_text_change.line = nullptr;
}

void line_release(Line* lp) {
    // Its address may come back as another line.
    note_text_change();
    if (lp->carved()) {
        if (lp->word() & Line::LINKED) line_links_drop(lp);
    } else {
        std::free(heap_line_storage(lp));
    }
}

Line* heap_line_in(void* storage, int32_t size, int32_t used) {
    auto* lp = reinterpret_cast<Line*>(static_cast<char*>(storage) + sizeof(HeapLineHead));
    *lp->head() = HeapLineHead{lp, lp, size, used};
    lp->set_word(Line::HEAP | (uint32_t{LE_LF} << Line::END_SHIFT));
    return lp;
}

void* heap_line_storage(Line* lp) {
    return lp->head();
}

bool lines_adjoin(const Line* a, const Line* b) {
    return a->carved() && b->carved() && a->physical_next() == b && b->physical_prev() == a;
}

Line* Line::linked_next() const {
    return line_links_of(this).next;
}

Line* Line::linked_prev() const {
    return line_links_of(this).prev;
}

// A carved line that gets a neighbour other than the record beside it keeps
// its links in the table; one whose links are both the records beside it
// again leaves the table.
void Line::link_carved(Line* to, bool forward) {
    uint32_t w = word();
    if (!(w & LINKED)) {
        if (to == (forward ? physical_next() : physical_prev())) return;
        LineLinks links{physical_next(), physical_prev()};
        (forward ? links.next : links.prev) = to;
        // Without memory for the table the ring cannot be kept: the save of
        // every buffer that a fatal signal starts is the best left to do.
        if (!line_links_add(this, links)) std::abort();
        set_word(w | LINKED);
        return;
    }
    LineLinks& links = line_links_of(this);
    (forward ? links.next : links.prev) = to;
    if (links.next == physical_next() && links.prev == physical_prev()) {
        set_word(w & ~LINKED);
        line_links_drop(this);
    }
}

// The record keeps its place, so the one after it still finds it; its own
// next line is no longer where its length says.
void Line::shrink_carved(int32_t n) {
    uint32_t w = word();
    auto old = static_cast<int32_t>(w & USED_MASK);
    if (n == old) return;
    if (n > old) std::abort(); // a carved line has no room to grow
    if (!(w & LINKED)) {
        if (!line_links_add(this, {physical_next(), physical_prev()})) std::abort();
        w |= LINKED;
    }
    set_word((w & ~USED_MASK) | static_cast<uint32_t>(n));
}

void line_changed(int flag) {
    note_text_change();
    Buffer* bp = ed.current_buffer;
    if (bp->window_count != 1) flag = UPD_HARD;
    if (!(bp->flags & BF_CHANGED)) {
        flag |= UPD_MODE;
        bp->flags |= BF_CHANGED;
    }
    mark_buffer_windows(bp, flag);
}

namespace {

// Opens a gap of n bytes at the current window's point and moves every
// position as an insertion there requires; returns the gap, or nullptr when
// memory ran out (nothing changed) or the point is inconsistent.
char* open_gap(int32_t n) {
    Window* wp = cw();
    Line* lp = wp->dot.line;
    Buffer* bp = ed.current_buffer;
    if (lp == bp->header_line) {
        if (wp->dot.offset != 0) {
            notice("bug: linsert");
            return nullptr;
        }
        tell_text_edit(bp, lp, 0, TextEdit::insert, n);
        Line* fresh = append_fresh_line(bp, round_up_16(n), n);
        if (!fresh) {
            tell_text_rebuilt(bp); // the edit told of was not made
            return nullptr;
        }
        // The header line's number grew by one.
        if (bp->line_cache_line == bp->header_line) bp->line_cache_line = nullptr;
        wp->dot = {fresh, n};
        return fresh->text();
    }

    int32_t d = wp->dot.offset;
    Line* target = lp;
    // Positions are compared by address: after a heap line moves, its old
    // address is no line's.
    const auto was = reinterpret_cast<uintptr_t>(lp);
    const bool moves = int64_t{lp->used()} + n > lp->size();
    const bool copied = moves && lp->carved(); // a carved line cannot grow: copied to the heap
    if (copied) {
        target = make_line(grown_size(int64_t{lp->used()} + n), lp->used() + n);
        if (!target) return nullptr;
        target->set_end(lp->end());
        tell_text_edit(bp, lp, d, TextEdit::insert, n);
        std::memcpy(target->text(), lp->text(), static_cast<size_t>(d));
        std::memcpy(target->text() + d + n, lp->text() + d, static_cast<size_t>(lp->used() - d));
        replace_in_ring(lp, target);
        cache_follow(bp, lp, target);
    } else {
        tell_text_edit(bp, lp, d, TextEdit::insert, n);
        if (moves) {
            target = grow_heap_line(lp, grown_size(int64_t{lp->used()} + n));
            if (!target) {
                tell_text_rebuilt(bp); // the edit told of was not made
                return nullptr;
            }
            if (reinterpret_cast<uintptr_t>(bp->line_cache_line) == was)
                bp->line_cache_line = target;
        }
        std::memmove(target->text() + d + n, target->text() + d,
                     static_cast<size_t>(target->used() - d));
        target->set_used(target->used() + n);
    }

    auto on_line = [was](const Line* at) { return reinterpret_cast<uintptr_t>(at) == was; };
    for_each_window([&](Window* w) {
        if (on_line(w->top_line)) w->top_line = target;
        if (on_line(w->dot.line)) {
            w->dot.line = target;
            if (w == wp || w->dot.offset > d) w->dot.offset += n;
        }
        for (int i = 0; i < NMARKS; ++i)
            if (on_line(w->marks[i].line)) {
                w->marks[i].line = target;
                if (w->marks[i].offset > d) w->marks[i].offset += n;
            }
    });
    if (copied) line_release(lp);
    // Only bytes from the point on moved.
    last_text_change.line = target;
    last_text_change.from = d;
    return target->text() + d;
}

// Inserts a run of bytes without line breaks (string insertion, unlogged:
// the caller logged the whole string).
int insert_run(std::string_view run) {
    if (run.empty()) return TRUE;
    if (line_too_long(int64_t{cw()->dot.line->used()} + static_cast<int64_t>(run.size())))
        return FALSE;
    line_changed(UPD_EDIT);
    char* gap = open_gap(static_cast<int32_t>(run.size()));
    if (!gap) return FALSE;
    std::memcpy(gap, run.data(), run.size());
    return TRUE;
}

} // namespace

int line_insert(int n, int c) {
    if (in_view_mode()) return view_refusal();
    if (n == 0) return TRUE;
    if (n < 0) return FALSE;
    if (line_too_long(int64_t{cw()->dot.line->used()} + n)) return FALSE;
    record_undo(UNDO_INSC, n, c);
    line_changed(UPD_EDIT);
    char* gap = open_gap(n);
    if (!gap) return forget_unmade_change();
    std::memset(gap, c, static_cast<size_t>(n));
    return TRUE;
}

int line_newline() {
    if (in_view_mode()) return view_refusal();
    record_undo_line_break();
    line_changed(UPD_HARD);
    Window* wp = cw();
    Buffer* bp = ed.current_buffer;
    Line* lp = wp->dot.line;
    int32_t d = wp->dot.offset;
    if (lp == bp->header_line) {
        // At the end of the buffer a line break adds an empty last line.
        tell_text_edit(bp, lp, 0, TextEdit::split, 1);
        if (!append_fresh_line(bp, 0, 0)) {
            tell_text_rebuilt(bp); // the edit told of was not made
            return forget_unmade_change();
        }
        if (bp->line_cache_line) bp->line_cache_line = nullptr;
        return TRUE;
    }
    Line* first = make_line(d, d);
    if (!first) return forget_unmade_change();
    // The upper half ends the way the line did.
    first->set_end(inherited_line_end(lp, bp->header_line));
    tell_text_edit(bp, lp, d, TextEdit::split, 1);
    std::memcpy(first->text(), lp->text(), static_cast<size_t>(d));
    std::memmove(lp->text(), lp->text() + d, static_cast<size_t>(lp->used() - d));
    lp->set_used(lp->used() - d);
    link_before(first, lp);
    // lp moved down one line; any other cached line may have moved too.
    if (bp->line_cache_line == lp)
        ++bp->line_cache_number;
    else
        bp->line_cache_line = nullptr;

    for_each_window([&](Window* w) {
        if (w->top_line == lp) w->top_line = first;
        if (w->dot.line == lp) {
            if (w->dot.offset < d)
                w->dot.line = first;
            else
                w->dot.offset -= d;
        }
        for (int i = 0; i < NMARKS; ++i)
            if (w->marks[i].line == lp) {
                if (w->marks[i].offset < d)
                    w->marks[i].line = first;
                else
                    w->marks[i].offset -= d;
            }
    });
    return TRUE;
}

namespace {

// After removing [s, s + k) from lp: positions beyond move back, inside
// collapse to s.
void fix_after_removal(Line* lp, int32_t s, int32_t k) {
    // Only bytes from s on moved.
    last_text_change.line = lp;
    last_text_change.from = s;
    auto fix = [&](int32_t& off) {
        if (off >= s + k)
            off -= k;
        else if (off > s)
            off = s;
    };
    for_each_window([&](Window* w) {
        if (w->dot.line == lp) fix(w->dot.offset);
        for (int i = 0; i < NMARKS; ++i)
            if (w->marks[i].line == lp) fix(w->marks[i].offset);
    });
}

int delete_forward(long n, int to_kill) {
    Window* wp = cw();
    Buffer* bp = ed.current_buffer;
    while (n > 0) {
        Line* lp = wp->dot.line;
        if (lp == bp->header_line) return FALSE;
        int32_t off = wp->dot.offset;
        int32_t k = static_cast<int32_t>(std::min<long>(n, lp->used() - off));
        if (k == 0) {
            line_changed(UPD_HARD);
            // The line end of a last line that is not empty has nothing
            // after it to join: nothing is removed, so nothing is killed.
            bool removes = lp->next() != bp->header_line || lp->used() == 0;
            if (!line_join()) return FALSE;
            if (removes && to_kill && !kill_insert(KILL_FORWARD, '\r')) return FALSE;
            --n;
            continue;
        }
        line_changed(UPD_EDIT);
        if (to_kill)
            for (int32_t i = 0; i < k; ++i)
                if (!kill_insert(KILL_FORWARD, static_cast<unsigned char>(lp->text()[off + i])))
                    return FALSE;
        // Logged once the bytes will really go: a kill that ran out of
        // memory keeps them, and undo must not put them in a second time.
        record_undo_string(std::string_view(lp->text() + off, static_cast<size_t>(k)));
        tell_text_edit(bp, lp, off, TextEdit::remove, k);
        std::memmove(lp->text() + off, lp->text() + off + k,
                     static_cast<size_t>(lp->used() - off - k));
        lp->set_used(lp->used() - k);
        fix_after_removal(lp, off, k);
        n -= k;
    }
    return TRUE;
}

int delete_backward(long n, int to_kill) {
    Window* wp = cw();
    Buffer* bp = ed.current_buffer;
    while (n < 0) {
        Line* lp = wp->dot.line;
        int32_t off = wp->dot.offset;
        if (lp == bp->header_line->next() && off == 0) return FALSE;
        if (lp == bp->header_line && bp->header_line->next() == bp->header_line) return FALSE;
        int32_t k = static_cast<int32_t>(std::min<long>(-n, off));
        if (k == 0) {
            line_changed(UPD_HARD);
            // Back onto the end of the previous line, then join.
            wp->dot = {lp->prev(), lp->prev()->used()};
            bool removes = lp != bp->header_line || lp->prev()->used() == 0;
            if (!line_join()) return FALSE;
            if (removes && to_kill && !kill_insert(KILL_BACKWARD, '\r')) return FALSE;
            ++n;
            continue;
        }
        line_changed(UPD_EDIT);
        int32_t s = off - k;
        if (to_kill)
            for (int32_t i = k - 1; i >= 0; --i)
                if (!kill_insert(KILL_BACKWARD, static_cast<unsigned char>(lp->text()[s + i])))
                    return FALSE;
        wp->dot.offset = s; // the entry's position is the start of the bytes
        record_undo_string(std::string_view(lp->text() + s, static_cast<size_t>(k)));
        wp->dot.offset = off;
        tell_text_edit(bp, lp, s, TextEdit::remove, k);
        std::memmove(lp->text() + s, lp->text() + off, static_cast<size_t>(lp->used() - off));
        lp->set_used(lp->used() - k);
        fix_after_removal(lp, s, k);
        wp->dot.offset = s;
        n += k;
    }
    return TRUE;
}

} // namespace

int line_delete(long n, int to_kill) {
    if (in_view_mode()) return view_refusal();
    if (n > 0) return delete_forward(n, to_kill);
    if (n < 0) return delete_backward(n, to_kill);
    return TRUE;
}

int line_join() {
    if (in_view_mode()) return view_refusal();
    Buffer* bp = ed.current_buffer;
    Line* l1 = cw()->dot.line;
    if (l1 == bp->header_line) return TRUE;
    Line* l2 = l1->next();
    // Only a join that changes the text is logged: replaying a DELC puts a
    // line break back.
    if (l2 == bp->header_line) {
        if (l1->used() == 0) {
            record_undo(UNDO_DELC, 1, '\r');
            tell_text_edit(bp, l1, 0, TextEdit::join, 1);
            line_free(l1);
        }
        return TRUE;
    }
    if (line_too_long(int64_t{l1->used()} + l2->used())) return FALSE;
    record_undo(UNDO_DELC, 1, '\r');
    int32_t old_used = l1->used();
    Line* joined = l1;
    if (l2->used() <= l1->size() - l1->used()) {
        tell_text_edit(bp, l1, old_used, TextEdit::join, 1);
        std::memcpy(l1->text() + l1->used(), l2->text(), static_cast<size_t>(l2->used()));
        l1->set_used(l1->used() + l2->used());
        l1->set_end(l2->end()); // l1's line end is the one removed
    } else {
        joined = make_line(l1->used() + l2->used(), l1->used() + l2->used());
        if (!joined) return forget_unmade_change();
        tell_text_edit(bp, l1, old_used, TextEdit::join, 1);
        std::memcpy(joined->text(), l1->text(), static_cast<size_t>(l1->used()));
        std::memcpy(joined->text() + l1->used(), l2->text(), static_cast<size_t>(l2->used()));
        joined->set_end(l2->end());
        replace_in_ring(l1, joined);
    }
    if (bp->line_cache_line == l1)
        bp->line_cache_line = joined;
    else if (bp->line_cache_line == l2) {
        bp->line_cache_line = joined;
        --bp->line_cache_number;
    } else
        bp->line_cache_line = nullptr;

    for_each_window([&](Window* w) {
        if (w->top_line == l1) w->top_line = joined;
        if (w->top_line == l2) w->top_line = joined;
        if (w->dot.line == l1)
            w->dot.line = joined;
        else if (w->dot.line == l2) {
            w->dot.line = joined;
            w->dot.offset += old_used;
        }
        for (int i = 0; i < NMARKS; ++i) {
            if (w->marks[i].line == l1)
                w->marks[i].line = joined;
            else if (w->marks[i].line == l2) {
                w->marks[i].line = joined;
                w->marks[i].offset += old_used;
            }
        }
    });
    // Unlink l2 (joined now stands where l1 was).
    joined->set_next(l2->next());
    l2->next()->set_prev(joined);
    line_release(l2);
    if (joined != l1) line_release(l1);
    return TRUE;
}

int line_insert_string(std::string_view text) {
    if (text.empty()) return TRUE;
    if (in_view_mode()) return view_refusal();
    record_undo_insert_string(text);
    bool was_undoing = undoing;
    undoing = true;
    int status = TRUE;
    // Runs of ordinary characters are inserted in one step each.
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r') {
            status = line_newline();
            ++i;
        } else {
            size_t j = i;
            while (j < text.size() && text[j] != '\r') ++j;
            status = insert_run(text.substr(i, j - i));
            i = j;
        }
        if (status != TRUE) {
            notice("%%Can not insert string");
            forget_unmade_change();
            break;
        }
    }
    undoing = was_undoing;
    return status;
}

int line_overwrite_char(int c) {
    Window* wp = cw();
    Line* lp = wp->dot.line;
    // A UTF-8 character replaces a whole character: its later bytes go in
    // after its first one, which took the place of the one under the point.
    const bool continuation = utf8_mode() && (c & 0xc0) == 0x80;
    if (!continuation && lp != ed.current_buffer->header_line && wp->dot.offset < lp->used()) {
        int h = settings.hardtab;
        bool keep_tab = lp->text()[wp->dot.offset] == '\t' && h != 0 && wp->dot.offset % h != h - 1;
        if (!keep_tab) {
            int status = line_delete(next_char_offset(lp, wp->dot.offset) - wp->dot.offset, FALSE);
            if (status != TRUE) return status;
        }
    }
    return line_insert(1, c);
}

int line_overwrite_string(std::string_view text) {
    for (char ch : text) {
        int status =
            ch == '\r' ? line_newline() : line_overwrite_char(static_cast<unsigned char>(ch));
        if (status != TRUE) {
            notice("%%Out of memory while overwriting");
            return status;
        }
    }
    return TRUE;
}

std::string line_text() {
    Line* lp = cw()->dot.line;
    return std::string(lp->text(), static_cast<size_t>(std::min<int32_t>(lp->used(), 127)));
}

namespace {

// Makes lp the buffer's new last line, ending as given.
void link_last_line(Buffer* bp, Line* lp, LineEnd end) {
    lp->set_end(end);
    end_last_line(bp);
    tell_text_rebuilt(bp);
    link_before(lp, bp->header_line);
    if (bp->line_cache_line == bp->header_line) bp->line_cache_line = nullptr;
    if (bp->dot.line == bp->header_line) bp->dot.line = lp;
}

} // namespace

int buffer_append_line(Buffer* bp, std::string_view text, LineEnd end) {
    if (line_too_long(static_cast<int64_t>(text.size()))) return FALSE;
    auto used = static_cast<int32_t>(text.size());
    Line* lp;
    if (line_fits_block(used)) {
        lp = carve_line(bp, used);
        if (!lp) notice_abort("%%Out of memory");
    } else {
        lp = make_line(used, used);
    }
    if (!lp) return FALSE;
    std::memcpy(lp->text(), text.data(), text.size());
    link_last_line(bp, lp, end);
    return TRUE;
}

void buffer_append_lines(Buffer* bp, Line* first, Line* last) {
    end_last_line(bp);
    tell_text_rebuilt(bp);
    Line* header = bp->header_line;
    first->set_prev(header->prev());
    header->prev()->set_next(first);
    last->set_next(header);
    header->set_prev(last);
    if (bp->line_cache_line == header) bp->line_cache_line = nullptr;
    if (bp->dot.line == header) bp->dot.line = first;
}

void buffer_adopt_line(Buffer* bp, void* storage, size_t capacity, int32_t used, LineEnd end) {
    Line* lp = heap_line_in(storage,
                            static_cast<int32_t>(std::min<size_t>(capacity, MAX_LINE_BYTES)), used);
    link_last_line(bp, lp, end);
}
