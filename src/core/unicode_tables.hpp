// Properties of code points above ASCII from the Unicode data: which are
// letters or digits, their simple case mappings, and the classes the
// grapheme-cluster rules need. The tables are generated ranges (see
// scripts/unicode_tables.py); every lookup is a binary search.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace unicode_data {
struct CodeRange {
    uint32_t first, last;
};
// Code points first, first + stride, ... up to last map to themselves + delta.
struct CaseRun {
    uint32_t first, last;
    int32_t delta;
    uint32_t stride;
};
struct CodeRangeList {
    const CodeRange* ranges;
    size_t count;
};
struct CaseRunList {
    const CaseRun* runs;
    size_t count;
};
extern const CodeRangeList word_list, spacing_mark_list, pictographic_list;
extern const CaseRunList upper_list, lower_list;
} // namespace unicode_data

// Letters and digits: general categories L and N.
bool unicode_is_word(uint32_t cp);
// The simple upper- and lower-case mappings; cp itself when there is none.
uint32_t unicode_upper(uint32_t cp);
uint32_t unicode_lower(uint32_t cp);
bool unicode_is_spacing_mark(uint32_t cp);
bool unicode_is_pictographic(uint32_t cp);
