// Regions: the text between the point and mark 0.
#pragma once
#include <cstdint>
#include <string>

#include "core/core.hpp"

struct Region {
    Position start;
    long size = 0; // bytes, a line break counting one
};

// Fills r; FALSE with the message "No mark set in this window" when mark 0 is unset.
int get_region(Region& r);
// Passes each byte of r to f(c, line_end), a line end as CR, while f
// returns true; false when f stopped the walk. A region ends within its
// buffer's text, so the walk needs no bound but its size.
template <class F> bool walk_region(const Region& r, F f) {
    Position p = r.start;
    for (long left = r.size; left > 0; --left) {
        const bool line_end = p.at_line_end();
        if (!f(p.byte_here(), line_end)) return false;
        if (line_end)
            p = {p.line->next(), 0};
        else
            ++p.offset;
    }
    return true;
}
// The region's first `limit` bytes ($region); FALSE when there is no region.
int region_text(std::string& out, size_t limit);
// The number of lines the region touches (a region ending at offset 0 of
// a line leaves that line out); moves the point to the region's start. 0
// with the message of get_region when there is no mark.
int region_line_count();

int case_region_lower(int f, int n);
int case_region_upper(int f, int n);
int narrow_to_region(int f, int n);
int widen_from_region(int f, int n);
int indent_region(int f, int n);
int undent_region(int f, int n);
