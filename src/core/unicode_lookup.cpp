// Lookups in the generated Unicode tables.
#include <algorithm>

#include "core/unicode_tables.hpp"

namespace {
using namespace unicode_data;

// The ranges must be sorted and must not overlap: the search stops at the first range whose last
// is not below cp, and only that one can hold it. With ranges 10-20 and 30-40, 25 stops at 30-40
// and fails the test on first.
bool in_list(const CodeRangeList& list, uint32_t cp) {
    const CodeRange* end = list.ranges + list.count;
    const CodeRange* r = std::lower_bound(
        list.ranges, end, cp, [](const CodeRange& x, uint32_t c) { return x.last < c; });
    return r != end && r->first <= cp;
}

uint32_t mapped(const CaseRunList& list, uint32_t cp) {
    const CaseRun* end = list.runs + list.count;
    const CaseRun* r = std::lower_bound(list.runs, end, cp,
                                        [](const CaseRun& x, uint32_t c) { return x.last < c; });
    // With first 100, stride 2 and delta 1, 102 maps to 103 but 101 falls between steps and stays
    // itself.
    if (r == end || r->first > cp || (cp - r->first) % r->stride != 0) return cp;
    return static_cast<uint32_t>(static_cast<int32_t>(cp) + r->delta);
}
} // namespace

bool unicode_is_word(uint32_t cp) {
    return in_list(word_list, cp);
}
uint32_t unicode_upper(uint32_t cp) {
    return mapped(upper_list, cp);
}
uint32_t unicode_lower(uint32_t cp) {
    return mapped(lower_list, cp);
}
bool unicode_is_spacing_mark(uint32_t cp) {
    return in_list(spacing_mark_list, cp);
}
bool unicode_is_pictographic(uint32_t cp) {
    return in_list(pictographic_list, cp);
}
