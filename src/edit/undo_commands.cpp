// The undo log's commands that show it or empty it.
#include <string>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"

// Empties the current buffer's undo log or lists it in a buffer of its own. For the listing,
// list_undos clears and titles the list buffer, turns each entry into a string with
// undo_list_line, and appends the strings after the walk over the log has ended.
int delete_undos(int, int) {
    clear_undo(ed.current_buffer);
    mark_all_windows(UPD_MODE);
    return TRUE;
}

namespace {

const char* type_name(int type) {
    static const char* const names[] = {"CMND", "DELC", "INSC", "DSTR", "ISTR", "REPC", "CPOS"};
    // Types count from 1, so 1 gives "CMND" and 7 gives "CPOS"; a value outside that range gives
    // the question marks instead of reading past the table.
    return type >= 1 && type <= 7 ? names[type - 1] : "????";
}

std::string pad_right(std::string text, size_t width) {
    // Pads but never cuts: a longer number pushes the rest of its row to the right.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string undo_list_line(const UndoEntry* up, int sequence) {
    std::string line = format_number_field(7, sequence);
    line += ' ';
    line += format_number_field(7, up->line_number);
    line += '/';
    line += pad_right(std::to_string(up->offset), 6);
    line += ' ';
    line += pad_right(std::to_string(up->count), 3);
    line += ' ';
    line += type_name(up->type);
    line += "  ";
    switch (up->type) {
    case UNDO_DELC:
    case UNDO_INSC:
    case UNDO_REPC:
        line += static_cast<char>(up->data);
        break;
    case UNDO_DSTR: {
        std::string_view text(up->text, static_cast<size_t>(up->count));
        line += '"';
        // A text of 18 bytes is shown whole; from 19 bytes up the first 19 are shown, with a +
        // before the closing quote.
        if (text.size() >= 19) {
            line += text.substr(0, 19);
            line += '+';
        } else {
            line += text;
        }
        line += '"';
        break;
    }
    default:
        break;
    }
    return line;
}

} // namespace

int list_undos(int, int) {
    Buffer* list = list_buffer(ed.list_undos_buffer, "[Undos]");
    if (!list) return FALSE;
    list->flags &= ~BF_CHANGED;
    int status = clear_buffer(list);
    if (status != TRUE) return status;
    list->file_name.clear();
    if (!buffer_append_line(list, "           Line/Pos  REP   Type  Data") ||
        !buffer_append_line(list, "           --------  ---   ----  ----"))
        return FALSE;
    Buffer* bp = ed.current_buffer;
    // Numbers run down from undo_count along the list: with a count of 3, the entry at the head is
    // 3 and the next is 2.
    int sequence = bp->undo_count;
    // The lines are made first: appending them may make the allocator give
    // up old undo entries, which must not happen under the walk.
    std::vector<std::string> lines;
    for (const UndoEntry* up = bp->undo_list; up; up = up->next)
        lines.push_back(undo_list_line(up, sequence--));
    for (const std::string& line : lines)
        if (!buffer_append_line(list, line)) return FALSE;
    return show_list_buffer(list);
}
