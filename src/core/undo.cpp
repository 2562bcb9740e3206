// Recording into the per-buffer undo log. Entries are plain heap blocks: the
// reclaiming allocator must never recurse into the log it trims.
#include "core/undo.hpp"

#include <cstdlib>
#include <cstring>

#include "core/buffer.hpp"
#include "edit/motion.hpp"
#include "input/editor.hpp"

bool undoing = false;

namespace {

StateReset reset_undo([] { undoing = false; });

UndoEntry* push_entry(int type, int32_t count, size_t text_bytes) {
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
    up->line_number = line_number_of(bp, wp->dot_line);
    up->offset = wp->dot_offset;
    up->next = bp->undo_list;
    bp->undo_list = up;
    ++bp->undo_count;
    return up;
}

void free_entry(UndoEntry* up) {
    std::free(up->text);
    std::free(up);
}

} // namespace

void record_undo(int type, int32_t count, int data) {
    if (!settings.undoflag || undoing || !ed.current_buffer || !ed.current_window) return;
    Buffer* bp = ed.current_buffer;
    UndoEntry* top = bp->undo_list;
    if (top && top->type == type) {
        if (type == UNDO_CMND) return;
        if (type == UNDO_INSC) {
            top->count += count;
            return;
        }
    }
    if (UndoEntry* up = push_entry(type, count, 0)) up->data = data;
}

void record_undo_string(std::string_view deleted) {
    if (!settings.undoflag || undoing || !ed.current_buffer || !ed.current_window) return;
    UndoEntry* up = push_entry(UNDO_DSTR, static_cast<int32_t>(deleted.size()), deleted.size());
    if (!up) return;
    std::memcpy(up->text, deleted.data(), deleted.size());
    up->text[deleted.size()] = '\0';
}

void clear_undo(Buffer* bp) {
    UndoEntry* up = bp->undo_list;
    while (up) {
        UndoEntry* older = up->next;
        free_entry(up);
        up = older;
    }
    bp->undo_list = nullptr;
    bp->undo_count = 0;
}

void clear_all_undo() {
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next) clear_undo(bp);
}

bool drop_oldest_undo(Buffer* bp) {
    UndoEntry** link = &bp->undo_list;
    if (!*link) return false;
    while ((*link)->next) link = &(*link)->next;
    free_entry(*link);
    *link = nullptr;
    --bp->undo_count;
    return true;
}
