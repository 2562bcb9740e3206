// The longest file names the system takes: a whole name of PATH_MAX - 1
// bytes, each part between slashes of NAME_MAX bytes. A longer name is
// refused with a message instead of being cut, since a cut name is another
// file.
#include <climits>
#include <string>

#include "display/message.hpp"
#include "files/files.hpp"

bool file_name_too_long(const std::string& file_name) {
    constexpr size_t longest = PATH_MAX - 1;
    if (file_name.size() > longest) {
        message_write("%%File name too long (%zu bytes, at most %zu)", file_name.size(), longest);
        return true;
    }
    for (size_t start = 0; start < file_name.size();) {
        size_t end = file_name.find('/', start);
        if (end == std::string::npos) end = file_name.size();
        if (end - start > NAME_MAX) {
            message_write("%%File name too long (a part of %zu bytes, at most %d)", end - start,
                          NAME_MAX);
            return true;
        }
        start = end + 1;
    }
    return false;
}
