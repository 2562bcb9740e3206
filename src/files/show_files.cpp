// show-files: the entries of a directory whose names begin with the typed
// text, listed in the buffer "File List".
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/files.hpp"
#include "input/input.hpp"

namespace {

// Splits the typed text into the directory part shown in front of every
// entry and the beginning of the names to match. A typed directory name
// without a final '/' means that directory.
void split_pattern(std::string typed, std::string& shown_dir, std::string& prefix) {
    struct stat st;
    if (!typed.empty() && typed.back() != '/' && ::stat(typed.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode))
        typed += '/';
    size_t cut = typed.rfind('/');
    shown_dir = cut == std::string::npos ? "" : typed.substr(0, cut + 1);
    prefix = typed.substr(shown_dir.size());
}

bool list_entries(const std::string& shown_dir, const std::string& prefix,
                  std::vector<std::string>& out) {
    DIR* dir = ::opendir(shown_dir.empty() ? "." : shown_dir.c_str());
    if (!dir) return false;
    while (const dirent* de = ::readdir(dir)) {
        std::string name = de->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string path = shown_dir + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) path += '/';
        out.push_back(path);
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end());
    return true;
}

} // namespace

int show_files(int, int) {
    std::string typed;
    int status = prompt_line("Directory to show: ", typed, NREPLY_SHORT);
    if (status == ABORT) return ABORT;
    Buffer* bp = find_buffer("File List", true, BF_INVISIBLE);
    if (!bp || clear_buffer(bp) != TRUE) {
        message_write("Can not display file list");
        return FALSE;
    }
    message_write("[Building File List]");
    std::string shown_dir, prefix;
    split_pattern(typed, shown_dir, prefix);
    std::vector<std::string> entries;
    if (!list_entries(shown_dir, prefix, entries)) {
        message_write("%%Can not read directory %s", shown_dir.empty() ? "." : shown_dir.c_str());
        return FALSE;
    }
    for (const std::string& entry : entries)
        if (buffer_append_line(bp, entry) != TRUE) return FALSE;
    show_list_buffer(bp);
    message_erase();
    return TRUE;
}
