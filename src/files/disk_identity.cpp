// Noticing that a buffer's file was changed behind the editor's back: the
// device, inode, size and modification time seen at the last read or save
// are compared with the file as it is now. What was seen belongs to the name
// it was seen under: a buffer given another file name has nothing to compare.
#include <sys/stat.h>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/files.hpp"
#include "input/input.hpp"

namespace {

int64_t mtime_ns(const struct stat& st) {
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

void remember_disk_identity(Buffer* bp) {
    struct stat st;
    bp->disk.known = !bp->file_name.empty() && ::stat(bp->file_name.c_str(), &st) == 0;
    if (!bp->disk.known) return;
    bp->disk.name = bp->file_name;
    bp->disk.mode = static_cast<uint32_t>(st.st_mode & 07777);
    bp->disk.device = static_cast<uint64_t>(st.st_dev);
    bp->disk.inode = static_cast<uint64_t>(st.st_ino);
    bp->disk.size = static_cast<int64_t>(st.st_size);
    bp->disk.mtime_ns = mtime_ns(st);
}

bool changed_on_disk(const Buffer* bp) {
    struct stat st;
    if (!bp->disk.known || bp->file_name.empty() || bp->disk.name != bp->file_name ||
        ::stat(bp->file_name.c_str(), &st) != 0)
        return false;
    return static_cast<uint64_t>(st.st_dev) != bp->disk.device ||
           static_cast<uint64_t>(st.st_ino) != bp->disk.inode ||
           static_cast<int64_t>(st.st_size) != bp->disk.size || mtime_ns(st) != bp->disk.mtime_ns;
}

void warn_if_changed_on_disk(const Buffer* bp) {
    if (changed_on_disk(bp)) message_write("[File changed on disk]");
}

int confirm_overwrite_of_changed_file(const Buffer* bp) {
    if (!changed_on_disk(bp)) return TRUE;
    if (ask_yes_no("File changed on disk since it was read..write it anyway") == TRUE) return TRUE;
    message_write("[Aborted]");
    return FALSE;
}
