// Until the file commands are in, visiting a file for a tag finds the
// buffer that already holds it, or makes one and reads the file into it.
// The file subsystem's own find_file_buffer replaces this at link time.
#include "core/buffer.hpp"
#include "files/files.hpp"
#include "input/editor.hpp"

[[gnu::weak]] int find_file_buffer(const std::string& file_name, bool lock) {
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        if (bp->file_name == file_name) return switch_buffer(bp);
    Buffer* bp = find_buffer(make_buffer_name_unique(buffer_name_from_file(file_name)), true, 0);
    if (!bp) return FALSE;
    bp->file_name = file_name;
    int status = switch_buffer(bp);
    if (status != TRUE) return status;
    return read_into_buffer(file_name, lock);
}
