// Glyphs with combining marks: a base character and the marks drawn over
// it share one cell, so the cell holds a number standing for all of them.
// The numbers are handed out once per distinct glyph; past a limit the
// marks are dropped and the cell shows the base alone.
#include <map>
#include <vector>

#include "core/core.hpp"
#include "display/terminal.hpp"

namespace {
constexpr size_t MAX_CLUSTERS = 1 << 16;
constexpr size_t MAX_MARKS = 8; // marks kept on one glyph

struct Clusters {
    std::vector<std::u32string> glyphs;
    std::map<std::u32string, int> numbers;
};
Clusters clusters;
StateReset reset_clusters([] { clusters = Clusters{}; });
} // namespace

int cluster_cell(const std::u32string& code_points) {
    if (code_points.empty()) return ' ';
    if (code_points.size() == 1) return static_cast<int>(code_points[0]);
    std::u32string glyph = code_points.substr(0, MAX_MARKS + 1);
    auto it = clusters.numbers.find(glyph);
    if (it != clusters.numbers.end()) return CLUSTER_BASE + it->second;
    if (clusters.glyphs.size() >= MAX_CLUSTERS) return static_cast<int>(glyph[0]);
    const int number = static_cast<int>(clusters.glyphs.size());
    clusters.glyphs.push_back(glyph);
    clusters.numbers.emplace(glyph, number);
    return CLUSTER_BASE + number;
}

std::u32string cell_code_points(uint32_t cell) {
    if (cell >= static_cast<uint32_t>(CLUSTER_BASE)) {
        size_t k = cell - static_cast<uint32_t>(CLUSTER_BASE);
        if (k < clusters.glyphs.size()) return clusters.glyphs[k];
        return U"?";
    }
    return std::u32string(1, static_cast<char32_t>(cell));
}

uint32_t cell_base(uint32_t cell) {
    return cell >= static_cast<uint32_t>(CLUSTER_BASE) ? cell_code_points(cell)[0] : cell;
}
