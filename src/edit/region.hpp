// Regions: the text between the point and mark 0.
#pragma once
#include <cstdint>
#include <string>

struct Line;

struct Region {
    Line* line = nullptr;  // where the region starts
    int32_t offset = 0;
    long size = 0; // bytes, a line break counting one
};

// Fills r; FALSE with the message "No mark set in this window" when mark 0 is unset.
int get_region(Region& r);
// The region's first `limit` bytes ($region); FALSE when there is no region.
int region_text(std::string& out, size_t limit);
