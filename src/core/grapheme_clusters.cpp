// Where one glyph of UTF-8 text ends and the next begins: the extended
// grapheme cluster rules for what terminals draw as one glyph. Motion and
// deletion by character step over whole clusters, so the cursor never
// stands inside a glyph.
#include "core/unicode_tables.hpp"
#include "core/utf8.hpp"

namespace {
constexpr uint32_t ZWJ = 0x200d;
// A longer run of marks is not text anyone types: past it the backward
// search for a cluster start gives up, so a step stays bounded.
constexpr int MAX_LOOK_BACK = 64;

bool regional_indicator(int32_t cp) {
    return cp >= 0x1f1e6 && cp <= 0x1f1ff;
}
bool emoji_modifier(int32_t cp) {
    return cp >= 0x1f3fb && cp <= 0x1f3ff;
}
bool pictograph(int32_t cp) {
    return cp >= 0 && unicode_is_pictographic(static_cast<uint32_t>(cp));
}

// Joins whatever comes before it: zero-width characters (the display draws
// them in the cell before), spacing marks and emoji modifiers.
bool extends(int32_t cp) {
    if (cp < 0x80) return false;
    const auto c = static_cast<uint32_t>(cp);
    return glyph_width(c) == 0 || unicode_is_spacing_mark(c) || emoji_modifier(cp);
}

// A base that takes no marks: a stray byte, or a control character.
bool stands_alone(int32_t cp) {
    return cp < 0 || cp < 0x20 || cp == 0x7f;
}
} // namespace

bool joined_by_zwj(const char* text, int32_t offset, int32_t used) {
    if (offset < 3 || !utf8_mode()) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(text) + offset;
    if (s[-3] != 0xe2 || s[-2] != 0x80 || s[-1] != 0x8d) return false;
    return pictograph(decode_utf8(text, offset, used).code_point);
}

int32_t next_cluster_length(const char* text, int32_t offset, int32_t used) {
    Utf8Char base = decode_utf8(text, offset, used);
    if (!utf8_mode() || stands_alone(base.code_point)) return base.length;
    int32_t end = offset + base.length;
    int32_t previous = base.code_point;
    int indicators = regional_indicator(base.code_point) ? 1 : 0;
    while (end < used) {
        Utf8Char ch = decode_utf8(text, end, used);
        const bool joins = extends(ch.code_point) ||
                           (static_cast<uint32_t>(previous) == ZWJ && pictograph(ch.code_point) &&
                            pictograph(base.code_point)) ||
                           (indicators == 1 && regional_indicator(ch.code_point));
        if (!joins) break;
        if (regional_indicator(ch.code_point)) ++indicators;
        previous = ch.code_point;
        end += ch.length;
    }
    return end - offset;
}

// Back to a character that cannot join what is before it, then forward
// cluster by cluster to the one that ends at offset.
int32_t previous_cluster_length(const char* text, int32_t offset, int32_t used) {
    if (offset <= 0) return 0;
    if (!utf8_mode()) return previous_char_length(text, offset);
    int32_t start = offset - previous_char_length(text, offset);
    for (int k = 0; start > 0 && k < MAX_LOOK_BACK; ++k) {
        const int32_t cp = decode_utf8(text, start, used).code_point;
        if (!extends(cp) && !regional_indicator(cp) && !joined_by_zwj(text, start, used)) break;
        start -= previous_char_length(text, start);
    }
    for (;;) {
        const int32_t next = start + next_cluster_length(text, start, used);
        if (next >= offset) return offset - start;
        start = next;
    }
}
