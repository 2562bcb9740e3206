// Character classes and case: two 256-entry case tables and the optional
// word-character table, all changeable from the macro language.
#include "core/chars.hpp"

#include <array>

#include "core/editor.hpp"
#include "core/unicode_tables.hpp"
#include "core/utf8.hpp"

namespace {
struct CaseTables {
    std::array<unsigned char, 256> upper{}; // non-zero: index is lower case
    std::array<unsigned char, 256> lower{}; // non-zero: index is upper case
    std::array<bool, 256> word{};
    bool word_table_in_force = false;
};
CaseTables default_tables() {
    CaseTables t;
    for (int c = 'a'; c <= 'z'; ++c) {
        t.upper[static_cast<size_t>(c)] = static_cast<unsigned char>(c & ~0x20);
        t.lower[static_cast<size_t>(c & ~0x20)] = static_cast<unsigned char>(c);
    }
    return t;
}
CaseTables tables = default_tables();

void fill_defaults() {
    tables = default_tables();
}
StateReset reset_tables(fill_defaults);
} // namespace

void init_case_tables() {
    fill_defaults();
}

bool is_lower(int c) {
    return tables.upper[c & 0xff] != 0;
}
bool is_upper(int c) {
    return tables.lower[c & 0xff] != 0;
}
bool is_letter(int c) {
    return is_lower(c) || is_upper(c);
}

int to_upper_char(int c) {
    return is_lower(c) ? tables.upper[c & 0xff] : (c & 0xff);
}
int to_lower_char(int c) {
    return is_upper(c) ? tables.lower[c & 0xff] : (c & 0xff);
}

int swap_case(int c) {
    if (is_lower(c)) return tables.upper[c & 0xff];
    if (is_upper(c)) return tables.lower[c & 0xff];
    return c & 0xff;
}

bool is_word_char(int c) {
    c &= 0xff;
    if (tables.word_table_in_force) return tables.word[static_cast<size_t>(c)];
    // One byte of a character being typed in UTF-8 belongs to the word being
    // typed (abbreviations); text already in a line goes through is_word_at.
    if (c >= 0x80 && utf8_mode()) return true;
    return is_letter(c) || (c >= '0' && c <= '9') || c == '_';
}

void set_lower_pair(int lower, int upper) {
    tables.upper[lower & 0xff] = static_cast<unsigned char>(upper);
}

void set_upper_pair(int upper, int lower) {
    tables.lower[upper & 0xff] = static_cast<unsigned char>(lower);
}

void set_word_chars(const std::string& chars) {
    tables.word.fill(false);
    tables.word_table_in_force = !chars.empty();
    for (unsigned char c : chars) tables.word[c] = true;
}

std::string word_chars() {
    std::string s;
    if (!tables.word_table_in_force) return s;
    for (int c = 0; c < 256; ++c)
        if (tables.word[static_cast<size_t>(c)]) s += static_cast<char>(c);
    return s;
}

uint32_t upper_code_point(uint32_t cp) {
    if (cp < 0x80) return static_cast<uint32_t>(to_upper_char(static_cast<int>(cp)));
    return utf8_mode() ? unicode_upper(cp) : cp;
}

uint32_t lower_code_point(uint32_t cp) {
    if (cp < 0x80) return static_cast<uint32_t>(to_lower_char(static_cast<int>(cp)));
    return utf8_mode() ? unicode_lower(cp) : cp;
}

namespace {
// Maps every character of s: bytes through the tables, well-formed
// sequences in UTF-8 mode through the Unicode mappings.
std::string map_case(const std::string& s, int (*byte_map)(int), uint32_t (*cp_map)(uint32_t)) {
    std::string out;
    out.reserve(s.size());
    const auto used = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < used;) {
        Utf8Char ch = decode_utf8(s.data(), i, used);
        if (ch.code_point < 0x80)
            out +=
                static_cast<char>(byte_map(static_cast<unsigned char>(s[static_cast<size_t>(i)])));
        else
            out += encode_utf8(cp_map(static_cast<uint32_t>(ch.code_point)));
        i += ch.length;
    }
    return out;
}
} // namespace

std::string upper_string(std::string s) {
    return map_case(s, to_upper_char, unicode_upper);
}

std::string lower_string(std::string s) {
    return map_case(s, to_lower_char, unicode_lower);
}

namespace {
// The start of the character that holds text[offset]: offset itself unless
// it falls inside a well-formed sequence (UTF-8 mode).
int32_t character_start(const char* text, int32_t offset, int32_t used) {
    if (!utf8_mode()) return offset;
    for (int32_t k = 1; k <= 3 && k <= offset; ++k) {
        if ((static_cast<unsigned char>(text[offset - k + 1]) & 0xc0) != 0x80) break;
        if (decode_utf8(text, offset - k, used).length > k) return offset - k;
    }
    return offset;
}
} // namespace

// A position inside a character is inside a word exactly when the
// character is a word character, on both sides: so that a pattern's word
// boundaries never match in the middle of a character.
bool is_word_at(const char* text, int32_t offset, int32_t used) {
    if (offset < 0 || offset >= used) return false;
    offset = character_start(text, offset, used);
    const auto b = static_cast<unsigned char>(text[offset]);
    if (b < 0x80 || !utf8_mode()) return is_word_char(b);
    Utf8Char ch = decode_utf8(text, offset, used);
    if (tables.word_table_in_force) {
        // $wchars names bytes: a character is in it when all its bytes are.
        for (int32_t k = 0; k < ch.length; ++k)
            if (!tables.word[static_cast<unsigned char>(text[offset + k])]) return false;
        return true;
    }
    return ch.code_point >= 0 && unicode_is_word(static_cast<uint32_t>(ch.code_point));
}

bool is_word_before(const char* text, int32_t offset, int32_t used) {
    if (offset <= 0) return false;
    if (offset < used && character_start(text, offset, used) != offset)
        return is_word_at(text, offset, used);
    return is_word_at(text, offset - previous_char_length(text, offset), used);
}
