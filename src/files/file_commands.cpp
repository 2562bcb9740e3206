// The file commands bound to keys: finding, viewing, reading, inserting,
// saving, writing and appending files, and renaming a buffer's file.
#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/files.hpp"
#include "input/input.hpp"

namespace {

// The file-name prompt; an aborted or empty answer without a default ends
// the command with FALSE and changes nothing.
bool ask_file_name(const char* prompt, std::string& name) {
    // An empty name counts as no answer even when the prompt returns TRUE, so callers never have
    // to handle an empty name.
    return prompt_file_name(prompt, name) == TRUE && !name.empty();
}

} // namespace

int find_file(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    std::string name;
    if (!ask_file_name("Find file", name)) return FALSE;
    return find_file_buffer(name, true);
}

int view_file(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    std::string name;
    if (!ask_file_name("View file", name)) return FALSE;
    int status = find_file_buffer(name, false);
    if (status == TRUE) {
        // Set only after success, and on whatever buffer is current once find_file_buffer returns;
        // a failed find leaves the modes alone.
        ed.current_buffer->modes |= MD_VIEW;
        mark_all_windows(UPD_MODE);
    }
    return status;
}

int read_file(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    std::string name;
    if (!ask_file_name("Read file", name)) return FALSE;
    return read_into_buffer(name, true);
}

int insert_file(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    // Tested before the prompt, so no file name is asked for when the insertion would be refused.
    if (refuse_in_view()) return FALSE;
    std::string name;
    if (!ask_file_name("Insert file", name)) return FALSE;
    Window* wp = ed.current_window;
    Buffer* bp = ed.current_buffer;
    // The line above the insertion survives it and tells where the
    // inserted text begins.
    Line* above = wp->dot.line->prev();
    int status = insert_file_here(name);
    // With yankflag set the point goes to the start of the line after `above`, whatever the
    // status. For an insertion before the first line, `above` is the header line, whose next is
    // the new first line.
    if (settings.yankflag) {
        wp->dot = {above->next(), 0};
        bp->dot = {wp->dot.line, 0};
    }
    return status;
}

int save_file(int, int) {
    return save_current_buffer();
}

int write_file(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    std::string name;
    if (!ask_file_name("Write file", name)) return FALSE;
    Buffer* bp = ed.current_buffer;
    // Only the buffer's own file name has a remembered disk state to compare with.
    if (name == bp->file_name && confirm_overwrite_of_changed_file(bp) != TRUE) return FALSE;
    int status = write_buffer(name, "w");
    if (status == TRUE) {
        // The name must be set before remember_disk_identity, which stats bp->file_name and
        // records the identity under it.
        bp->file_name = name;
        bp->flags &= ~(BF_CHANGED | BF_TRUNCATED);
        remember_disk_identity(bp);
        mark_all_windows(UPD_MODE);
    }
    return status;
}

int append_file(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    std::string name;
    if (!ask_file_name("Append file", name)) return FALSE;
    int status = write_buffer(name, "a");
    if (status == TRUE) {
        // The buffer keeps its file name and remembered disk identity.
        ed.current_buffer->flags &= ~BF_CHANGED;
        mark_all_windows(UPD_MODE);
    }
    return status;
}

int change_file_name(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    std::string name;
    int status = prompt_line("Name: ", name, NFILEN);
    // Only ABORT stops here, so an empty answer goes on and leaves the buffer without a file name.
    if (status == ABORT) return ABORT;
    if (file_name_too_long(name)) return FALSE;
    Buffer* bp = ed.current_buffer;
    // The disk identity stays under the old name, so changed_on_disk reports false for a different
    // one until the next remember_disk_identity.
    bp->file_name = name;
    bp->modes &= ~MD_VIEW;
    mark_all_windows(UPD_MODE);
    return TRUE;
}
