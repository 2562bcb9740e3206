// The help command: the help file in a split window, in VIEW mode.
#include <fstream>
#include <string>

#include "command/command_decls.hpp"
#include "command/commands.hpp"
#include "command/data_dir.hpp"
#include "core/core.hpp"
#include "display/display.hpp"
#include "files/files.hpp"
#include "macro/macro.hpp"

namespace {
const char* const HELP_FILE = "vexil.hlp";

std::string help_file_path() {
    std::string path = find_on_path(HELP_FILE, false);
    return path.empty() ? find_data_file(HELP_FILE) : path;
}
} // namespace

// Until the file commands are linked in, a plain read of the file into a
// buffer named after it.
[[gnu::weak]] int find_file_buffer(const std::string& file_name, bool) {
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        if (bp->file_name == file_name) return switch_buffer(bp);
    std::ifstream in(file_name, std::ios::binary);
    if (!in) {
        message_write("[No such file]");
        return FALSE;
    }
    Buffer* bp = find_buffer(make_buffer_name_unique(buffer_name_from_file(file_name)), true, 0);
    if (!bp) return FALSE;
    bp->file_name = file_name;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (buffer_append_line(bp, line) != TRUE) return FALSE;
    }
    bp->flags &= ~BF_CHANGED;
    return switch_buffer(bp);
}

int help(int, int) {
    Buffer* existing = find_buffer(HELP_FILE, false, 0);
    std::string path;
    if (!existing) {
        path = help_file_path();
        if (path.empty()) {
            message_write("[Help file is not online]");
            return FALSE;
        }
    }
    if (split_current_window(FALSE, 1) != TRUE) return FALSE;
    // The help file is read without a lock: it is shared and usually lives
    // where the user cannot write.
    int status = existing ? switch_buffer(existing) : find_file_buffer(path, false);
    if (status != TRUE) return FALSE;
    ed.current_buffer->modes |= MD_VIEW;
    ed.current_buffer->flags |= BF_INVISIBLE;
    mark_all_windows(UPD_MODE);
    return TRUE;
}
