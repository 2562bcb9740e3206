// The buffer commands and the buffer listing.
#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/files.hpp"
#include "input/input.hpp"

namespace {

// Commands that pick, step through, rename, unmark or kill buffers, and the listing of them all.
// The commands that ask for a buffer go through ask_buffer, which offers the next visible buffer
// as the default and reports through status why none came back. The listing is filled by
// fill_buffer_list and then shown by list_buffers.
const char* default_buffer_name() {
    Buffer* bp = next_visible_buffer();
    return bp ? bp->name.c_str() : "main";
}

// The prompt shared by select-buffer, pop-buffer and delete-buffer.
Buffer* ask_buffer(const char* prompt, int f, int* status) {
    // Copied into a string of its own, so the default does not depend on the buffer's name staying
    // in place during the prompt.
    std::string def = default_buffer_name();
    Buffer* bp = prompt_buffer(prompt, def.c_str(), true, status);
    // A numeric argument also hides the chosen buffer, which then drops out of a listing made
    // without an argument.
    if (bp && f) bp->flags |= BF_INVISIBLE;
    return bp;
}

std::string mode_letters(uint32_t modes) {
    std::string s;
    // One character a bit, lowest first: modes of 5 give the letters 0 and 2 with a dot between
    // them, then dots up to NUMMODES.
    for (int i = 0; i < NUMMODES; ++i) s += (modes & (1u << i)) ? MODE_LETTERS[i] : '.';
    return s;
}

void pad_to(std::string& s, size_t col) {
    if (s.size() < col) s.append(col - s.size(), ' ');
}

} // namespace

int select_buffer(int f, int) {
    int status = FALSE;
    Buffer* bp = ask_buffer("Use buffer", f, &status);
    // An abort at the prompt is passed on as ABORT; any other way of getting no buffer becomes
    // FALSE.
    if (!bp) return status == ABORT ? ABORT : FALSE;
    return switch_buffer(bp);
}

int next_buffer(int f, int n) {
    if (!f) n = 1;
    if (n <= 0) return FALSE;
    while (n-- > 0) {
        // Looked up afresh after each switch; a failure partway leaves the switches already made
        // in force.
        Buffer* bp = next_visible_buffer();
        if (!bp) return FALSE;
        int status = switch_buffer(bp);
        if (status != TRUE) return status;
    }
    return TRUE;
}

int pop_buffer(int f, int) {
    int status = FALSE;
    Buffer* bp = ask_buffer("Pop buffer", f, &status);
    if (!bp) return status == ABORT ? ABORT : FALSE;
    return pop_up_buffer(bp);
}

int delete_buffer(int f, int) {
    int status = FALSE;
    Buffer* bp = ask_buffer("Kill buffer", f, &status);
    if (!bp) return status == ABORT ? ABORT : FALSE;
    return kill_buffer(bp);
}

int name_buffer(int, int) {
    std::string name;
    for (;;) {
        if (prompt_line("Change buffer name to: ", name, NBUFN) != TRUE) return FALSE;
        // A name held by another buffer brings the prompt back, while the buffer's own present
        // name is accepted.
        Buffer* other = find_buffer(name, false, 0);
        if (!other || other == ed.current_buffer) break;
    }
    ed.current_buffer->name = name;
    mark_all_windows(UPD_MODE);
    message_erase();
    return TRUE;
}

int unmark_buffer(int, int) {
    ed.current_buffer->flags &= ~BF_CHANGED;
    mark_all_windows(UPD_MODE);
    return TRUE;
}

int fill_buffer_list(bool with_invisible) {
    Buffer* list = list_buffer(ed.list_buffers_buffer, "[Buffers]");
    if (!list) return FALSE;
    list->flags &= ~BF_CHANGED;
    if (clear_buffer(list) != TRUE) return FALSE;
    list->file_name.clear();
    if (!buffer_append_line(list, "ACTN   Modes        Size Buffer          File") ||
        !buffer_append_line(list, "---- ----------- ------- --------------- ----"))
        return FALSE;
    // The five leading spaces stand for the four flag columns and the gap after them, so the
    // global letters line up under Modes.
    if (!buffer_append_line(list, "     " + mode_letters(settings.gmode) + "         Global Modes"))
        return FALSE;
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next) {
        if ((bp->flags & BF_INVISIBLE) && !with_invisible) continue;
        std::string line;
        line += bp->active ? '@' : ' ';
        line += (bp->flags & BF_CHANGED) ? '*' : ' ';
        line += (bp->flags & BF_TRUNCATED) ? '#' : ' ';
        line += (bp->flags & BF_NARROWED) ? '<' : ' ';
        line += ' ';
        line += mode_letters(bp->modes);
        line += ' ';
        line += format_number_field(7, buffer_size(bp));
        line += ' ';
        line += bp->name;
        line += ' ';
        if (!bp->file_name.empty()) {
            // Column 41 is where the File heading starts; a buffer name that runs past it pushes
            // the file name right instead of being cut.
            pad_to(line, 41);
            line += bp->file_name;
        }
        if (settings.dispundo) {
            pad_to(line, 50);
            line += format_number_field(5, bp->last_used);
            line += format_number_field(7, bp->undo_count);
        }
        if (!buffer_append_line(list, line)) return FALSE;
    }
    return TRUE;
}

int list_buffers(int f, int) {
    int status = fill_buffer_list(f != FALSE);
    if (status != TRUE) return status;
    return show_list_buffer(list_buffer(ed.list_buffers_buffer, "[Buffers]"));
}
