// Buffer names for files: the last name component, and the digit suffixes
// that keep two buffers for same-named files apart.
#include <algorithm>
#include <string>

#include "core/core.hpp"
#include "files/files.hpp"

std::string buffer_name_from_file(const std::string& file_name) {
    size_t cut = file_name.find_last_of("/\\:");
    std::string last = cut == std::string::npos ? file_name : file_name.substr(cut + 1);
    return last.substr(0, std::min(last.find(';'), size_t{NBUFN - 1}));
}

std::string make_buffer_name_unique(std::string name) {
    constexpr size_t longest = NBUFN - 1;
    while (find_buffer(name, false, 0)) {
        char last = name.empty() ? '\0' : name.back();
        if (last >= '0' && last <= '8') {
            ++name.back();
        } else if (name.size() < longest) {
            name += '0';
        } else {
            // No room for another digit: a short stem and a counter, which
            // must reach an unused name since there are finitely many.
            std::string stem = name.substr(0, longest - 12);
            for (unsigned long i = 0;; ++i) {
                name = stem + std::to_string(i);
                if (!find_buffer(name, false, 0)) break;
            }
        }
    }
    return name;
}
