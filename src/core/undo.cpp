// The per-buffer undo log: recording, replaying, listing and clearing.
// Entries are plain heap blocks: the reclaiming allocator must never recurse
// into the log it trims. Positions are line numbers counted from the true
// first line (hidden lines of a narrowed buffer included) and offsets.
#include "core/undo.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/buffer.hpp"
#include "core/columns.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "core/services.hpp"
#include "core/window.hpp"

bool undoing = false;

namespace {

// While an undo replays an entry, what its text operations record goes to
// the redo list, so that redo can put the change back; while a redo replays
// one, it goes to the undo log as any change does, without emptying the
// redo list that is being replayed.
enum class Replay { none, undo, redo };
Replay replaying = Replay::none;

StateReset reset_undo([] {
    undoing = false;
    replaying = Replay::none;
});

void free_entry(UndoEntry* up);

void free_list(UndoEntry*& list) {
    while (UndoEntry* up = list) {
        list = up->next;
        free_entry(up);
    }
}

// Pushes an entry at the current window's point onto a list.
UndoEntry* push_onto(UndoEntry*& list, int type, int32_t count, size_t text_bytes) {
    auto* up = static_cast<UndoEntry*>(std::malloc(sizeof(UndoEntry)));
    if (!up) return nullptr;
    up->text = nullptr;
    if (text_bytes) {
        up->text = static_cast<char*>(std::malloc(text_bytes + 1));
        if (!up->text) {
            std::free(up);
            return nullptr;
        }
    }
    Buffer* bp = ed.current_buffer;
    Window* wp = ed.current_window;
    up->type = type;
    up->count = count;
    up->data = 0;
    up->line_number = undo_line_number(bp, wp->dot.line);
    up->offset = wp->dot.offset;
    up->adds_line = false;
    up->last_line = up->last_offset = up->last_count = 0;
    up->last_break = false;
    up->next = list;
    list = up;
    return up;
}

// The list recording goes to now.
UndoEntry*& recording_list(Buffer* bp) {
    return replaying == Replay::undo ? bp->redo_list : bp->undo_list;
}

// A change made by anything but an undo or a redo ends what can be redone.
void note_change(Buffer* bp) {
    if (replaying == Replay::none) free_list(bp->redo_list);
}

UndoEntry* push_entry(int type, int32_t count, size_t text_bytes) {
    Buffer* bp = ed.current_buffer;
    if (type != UNDO_CMND && type != UNDO_CPOS) note_change(bp);
    UndoEntry*& list = recording_list(bp);
    UndoEntry* up = push_onto(list, type, count, text_bytes);
    if (up && &list == &bp->undo_list) ++bp->undo_count;
    return up;
}

void free_entry(UndoEntry* up) {
    std::free(up->text);
    std::free(up);
}

bool recording() {
    return settings.undoflag && !undoing && ed.current_buffer && ed.current_window;
}

} // namespace

int32_t undo_line_number(Buffer* bp, const Line* lp) {
    return bp->hidden_top_count + line_number_of(bp, lp);
}

namespace {

// An insertion at the point continues the run of the INSC entry up when
// the point stands where the run's last insertion ended: after its
// characters, or at the start of the next line after a line break.
bool continues_run(const UndoEntry* up, int32_t line, int32_t offset) {
    if (up->last_break) return line == up->last_line + 1 && offset == 0;
    return line == up->last_line && offset == up->last_offset + up->last_count;
}

void note_insertion(UndoEntry* up, int32_t line, int32_t offset, int32_t count, bool line_break) {
    up->last_line = line;
    up->last_offset = offset;
    up->last_count = count;
    up->last_break = line_break;
}

} // namespace

namespace {

bool point_at_end() {
    return ed.current_window->dot.line == ed.current_buffer->header_line;
}

void record_insertion(int32_t count, int data, bool line_break) {
    Buffer* bp = ed.current_buffer;
    UndoEntry* top = recording_list(bp);
    // Typed runs merge into one entry; an insertion elsewhere (as
    // indent-region makes on each line) must not, or undoing the run would
    // delete the wrong characters.
    int32_t line = undo_line_number(bp, ed.current_window->dot.line);
    int32_t offset = ed.current_window->dot.offset;
    bool adds_line = !line_break && point_at_end();
    if (top && top->type == UNDO_INSC && continues_run(top, line, offset)) {
        note_change(bp);
        top->count += count;
        top->adds_line = top->adds_line || adds_line;
        note_insertion(top, line, offset, line_break ? 0 : count, line_break);
        return;
    }
    if (UndoEntry* up = push_entry(UNDO_INSC, count, 0)) {
        up->data = data;
        up->adds_line = adds_line;
        note_insertion(up, line, offset, line_break ? 0 : count, line_break);
    }
}

} // namespace

void record_undo(int type, int32_t count, int data) {
    if (!recording()) return;
    Buffer* bp = ed.current_buffer;
    UndoEntry* top = recording_list(bp);
    if (top && top->type == type && type == UNDO_CMND) return;
    if (type == UNDO_INSC) {
        record_insertion(count, data, false);
        return;
    }
    if (UndoEntry* up = push_entry(type, count, 0)) up->data = data;
}

void record_undo_line_break() {
    if (recording()) record_insertion(1, '\r', true);
}

void record_undo_insert_string(std::string_view text) {
    if (!recording()) return;
    UndoEntry* up = push_entry(UNDO_ISTR, static_cast<int32_t>(text.size()), 0);
    if (!up) return;
    // Line breaks leave the point on the end-of-buffer position; the
    // first other character there starts a new line.
    up->adds_line = point_at_end() && text.find_first_not_of('\r') != std::string_view::npos;
}

void record_undo_string(std::string_view deleted) {
    if (!recording()) return;
    UndoEntry* up = push_entry(UNDO_DSTR, static_cast<int32_t>(deleted.size()), deleted.size());
    if (!up) return;
    std::memcpy(up->text, deleted.data(), deleted.size());
    up->text[deleted.size()] = '\0';
}

namespace {

// The line an entry's position names, or nullptr when it lies in a part of
// the buffer that narrowing hides. Past the end it clamps to the
// end-of-buffer position, as goto-line does.
Line* entry_line(Buffer* bp, const UndoEntry* up) {
    bool narrowed = bp->flags & BF_NARROWED;
    long visible = static_cast<long>(up->line_number) - bp->hidden_top_count;
    if (visible < 1) return narrowed && bp->hidden_top ? nullptr : bp->first_line();
    Line* header = bp->header_line;
    // Start from the cached line when it is nearer than the first line.
    Line* lp = bp->first_line();
    long at = 1;
    if (bp->line_cache_line) {
        long cached = bp->line_cache_number;
        if (std::labs(cached - visible) < visible - 1) {
            lp = bp->line_cache_line;
            at = cached;
        }
    }
    while (at < visible && lp != header) {
        lp = lp->next();
        ++at;
    }
    while (at > visible) {
        lp = lp->prev();
        --at;
    }
    // The end of the visible part is really the start of the hidden bottom:
    // text put there would land on a line of its own.
    if (lp == header && narrowed && bp->hidden_bottom) return nullptr;
    // The next entry is most often near this one: remember where this line
    // is, so that undoing n entries costs n short walks, not n walks from
    // one place that falls further and further behind. (The header line is
    // never remembered: lines added at the end do not renumber it.)
    if (lp != header) {
        bp->line_cache_line = lp;
        bp->line_cache_number = static_cast<int32_t>(at);
    }
    return lp;
}

// Whether the characters a replay deletes from (lp, offset) all lie in the
// visible part of a narrowed buffer.
bool deletion_visible(Buffer* bp, Line* lp, int32_t offset, long count) {
    if (!(bp->flags & BF_NARROWED) || !bp->hidden_bottom) return true;
    long left = count - (lp->used() - offset);
    while (left > 0) {
        lp = lp->next();
        if (lp == bp->header_line) return false;
        left -= lp->used() + 1;
    }
    return true;
}

// (The extra line end of an insertion that added a line is left out: on
// the last visible line it goes with that line, which is right both ways.)
long deleted_by_replay(const UndoEntry* up) {
    switch (up->type) {
    case UNDO_INSC:
    case UNDO_ISTR:
        return up->count;
    case UNDO_REPC:
        return 1;
    default:
        return 0;
    }
}

// Inserts deleted text back: a byte 13 inside a line is data, not a break.
int insert_deleted_text(std::string_view text) {
    while (!text.empty()) {
        size_t cr = text.find('\r');
        int status = line_insert_string(text.substr(0, cr));
        if (status != TRUE) return status;
        if (cr == std::string_view::npos) break;
        status = line_insert(1, '\r');
        if (status != TRUE) return status;
        text.remove_prefix(cr + 1);
    }
    return TRUE;
}

int replay(const UndoEntry* up) {
    Window* wp = ed.current_window;
    switch (up->type) {
    case UNDO_CMND:
    case UNDO_CPOS:
        return TRUE;
    case UNDO_DELC: {
        if (up->count == 0) return FALSE;
        if (up->data != '\r') return line_insert(up->count, up->data);
        int status = TRUE;
        for (int32_t i = 0; i < up->count && status == TRUE; ++i) status = line_newline();
        return status;
    }
    case UNDO_INSC:
    case UNDO_ISTR: {
        int status = line_delete(up->count, FALSE);
        // The line the insertion made on the end-of-buffer position.
        if (status == TRUE && up->adds_line && wp->dot.line != wp->buffer->header_line &&
            wp->dot.line->used() == 0)
            status = line_delete(1, FALSE);
        return status;
    }
    case UNDO_DSTR:
        return insert_deleted_text(std::string_view(up->text, static_cast<size_t>(up->count)));
    case UNDO_REPC: {
        int status = line_delete(1, FALSE);
        if (status != TRUE) return status;
        return line_insert(up->count, up->data);
    }
    default:
        return FALSE;
    }
}

} // namespace

namespace {

// Replays and removes the newest entry of a list: the undo log (what it
// records goes to the redo list) or the redo list (recorded to the log).
int replay_top(UndoEntry*& list, Replay mode) {
    if (!settings.undoflag) return FALSE;
    Buffer* bp = ed.current_buffer;
    Window* wp = ed.current_window;
    UndoEntry* up = list;
    if (!up) return FALSE;
    Line* lp = entry_line(bp, up);
    bool moves_only = up->type == UNDO_CMND || up->type == UNDO_CPOS;
    if (lp && !deletion_visible(bp, lp, std::min(up->offset, lp->used()), deleted_by_replay(up)))
        lp = nullptr;
    if (!lp && !moves_only) {
        // Replaying here would change the wrong text; the entry stays.
        notice("%%Can not undo in text hidden by narrowing");
        return FALSE;
    }
    // Unlink first: the allocations of the replay may trim the log.
    list = up->next;
    if (&list == &bp->undo_list) --bp->undo_count;
    replaying = mode;
    int status = TRUE;
    if (lp) {
        wp->dot.line = lp;
        wp->dot.offset = std::min(up->offset, lp->used());
        wp->flags |= UPD_MOVE;
        status = replay(up);
    }
    replaying = Replay::none;
    free_entry(up);
    return status;
}

// A boundary between the commands on the redo list, where the point was.
void push_redo_boundary(Buffer* bp) {
    if (bp->redo_list && bp->redo_list->type == UNDO_CMND) return;
    if (UndoEntry* up = push_onto(bp->redo_list, UNDO_CMND, 1, 0)) up->data = 0;
}

// Something is left to redo: more than a last boundary.
bool can_redo(Buffer* bp) {
    UndoEntry* up = bp->redo_list;
    if (up && up->type == UNDO_CMND && !up->next) free_list(bp->redo_list);
    return bp->redo_list != nullptr;
}

// Replays one command's entries of a list: down to (not including) the
// next boundary, the abort key stopping it between two entries.
int replay_command(UndoEntry*& list, Replay mode) {
    do {
        // What is replayed so far stays; the command again goes on.
        if (abort_key_was_typed()) return stop_for_abort_key();
        int status = replay_top(list, mode);
        if (status != TRUE) return status;
    } while (list && list->type != UNDO_CMND);
    return TRUE;
}

} // namespace

int undo_step() {
    return replay_top(ed.current_buffer->undo_list, Replay::undo);
}

uint64_t undo_log_cuts = 0;

void clear_undo(Buffer* bp) {
    if (bp->undo_list) ++undo_log_cuts;
    free_list(bp->undo_list);
    free_list(bp->redo_list);
    bp->undo_count = 0;
}

void clear_all_undo() {
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next) clear_undo(bp);
}

void set_undo_flag(bool on) {
    if (on != settings.undoflag) clear_all_undo();
    settings.undoflag = on;
}

bool has_undo_history(const Buffer* bp) {
    return bp->undo_list || bp->redo_list;
}

bool drop_oldest_undo(Buffer* bp) {
    UndoEntry** link = bp->undo_list ? &bp->undo_list : &bp->redo_list;
    if (!*link) return false;
    if (link == &bp->undo_list) {
        ++undo_log_cuts;
        --bp->undo_count;
    }
    while ((*link)->next) link = &(*link)->next;
    free_entry(*link);
    *link = nullptr;
    return true;
}

int undo(int, int n) {
    if (n <= 0) return FALSE;
    Buffer* bp = ed.current_buffer;
    // Only this command's own boundary (or nothing) is left: replaying it
    // would just move the point, which helps no one.
    if (!bp->undo_list || (bp->undo_list->type == UNDO_CMND && !bp->undo_list->next)) {
        notice("[Nothing to undo]");
        return TRUE;
    }
    while (n-- > 0 && bp->undo_list) {
        if (settings.undoflag) push_redo_boundary(bp);
        int status = replay_command(bp->undo_list, Replay::undo);
        if (status != TRUE) return status;
    }
    return TRUE;
}

int redo(int, int n) {
    if (n <= 0 || !settings.undoflag) return FALSE;
    Buffer* bp = ed.current_buffer;
    if (!can_redo(bp)) {
        notice("[Nothing to redo]");
        return FALSE;
    }
    push_redo_boundary(bp);
    for (bool first = true; n-- > 0 && can_redo(bp); first = false) {
        // Each command put back is one undo step again.
        if (!first) record_undo(UNDO_CMND, 1, 0);
        int status = replay_command(bp->redo_list, Replay::redo);
        if (status != TRUE) return status;
    }
    can_redo(bp); // a last boundary goes
    return TRUE;
}
