// What is checked of a file name before it is used: that the system takes
// it (a whole name of PATH_MAX - 1 bytes, each part between slashes of
// NAME_MAX bytes; a longer name is refused with a message instead of being
// cut, since a cut name is another file), and whether its directory exists.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <string>

#include "display/display.hpp"
#include "files/files.hpp"

std::string missing_directory(const std::string& file_name) {
    size_t cut = file_name.rfind('/');
    if (cut == std::string::npos) return "";
    std::string dir = cut == 0 ? "/" : file_name.substr(0, cut);
    struct stat st;
    return ::stat(dir.c_str(), &st) != 0 && errno == ENOENT ? dir : "";
}

bool file_name_too_long(const std::string& file_name) {
    constexpr size_t longest = PATH_MAX - 1;
    if (file_name.size() > longest) {
        message_write("%%File name too long (%s bytes, at most %s)",
                      std::to_string(file_name.size()).c_str(), std::to_string(longest).c_str());
        return true;
    }
    for (size_t start = 0; start < file_name.size();) {
        size_t end = file_name.find('/', start);
        if (end == std::string::npos) end = file_name.size();
        if (end - start > NAME_MAX) {
            message_write("%%File name too long (a part of %s bytes, at most %d)",
                          std::to_string(end - start).c_str(), NAME_MAX);
            return true;
        }
        start = end + 1;
    }
    return false;
}
