// FILE:LINE arguments. The split is made only when it cannot hide a real
// file: a name that exists as typed is always taken whole, and so is one
// whose FILE part does not exist (it may be a new file with a colon in its
// name).
#include "files/file_place.hpp"

#include <sys/stat.h>

#include <cctype>

#include "core/core.hpp"
#include "edit/edit.hpp"

namespace {

bool exists(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
}

// Reads the run of digits that ends just before `end`; -1 when there is
// none (or it is too long to be a line number).
int32_t number_before(const std::string& s, size_t& end) {
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(s[start - 1]))) --start;
    if (start == end || end - start > 9) return -1;
    int32_t n = std::stoi(s.substr(start, end - start));
    end = start;
    return n;
}

} // namespace

ArgumentPlace split_file_place(const std::string& arg) {
    ArgumentPlace whole{arg, 0, 0};
    if (exists(arg)) return whole;
    size_t end = arg.size();
    if (end > 0 && arg[end - 1] == ':') --end;
    int32_t numbers[2];
    int count = 0;
    while (count < 2) {
        size_t at = end;
        int32_t n = number_before(arg, at);
        if (n < 0 || at == 0 || arg[at - 1] != ':') break;
        numbers[count++] = n;
        end = at - 1;
        // FILE:LINE is tried before FILE:LINE:COL reads one number more.
        if (end > 0 && exists(arg.substr(0, end))) {
            if (count == 1) return {arg.substr(0, end), numbers[0], 0};
            return {arg.substr(0, end), numbers[1], numbers[0]};
        }
    }
    return whole;
}

void go_to_open_place(Buffer* bp) {
    if (bp->open_line <= 0) return;
    Line* header = bp->header_line;
    Line* lp = bp->first_line();
    for (int32_t n = 1; n < bp->open_line && lp->next() != header; ++n) lp = lp->next();
    int32_t offset = 0;
    if (lp != header)
        for (int32_t c = 1; c < bp->open_column && offset < lp->used(); ++c)
            offset = next_char_offset(lp, offset);
    bp->dot = {lp, offset};
    bp->open_line = bp->open_column = 0;
}
