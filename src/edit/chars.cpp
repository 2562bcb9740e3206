// Character classes and case: two 256-entry case tables and the optional
// word-character table, all changeable from the macro language.
#include "edit/chars.hpp"

#include <array>

#include "edit/utf8.hpp"
#include "input/editor.hpp"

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
    // In UTF-8 text every byte of a multi-byte character belongs to words,
    // so that word motion never stops inside a character.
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

std::string upper_string(std::string s) {
    for (char& c : s) c = static_cast<char>(to_upper_char(static_cast<unsigned char>(c)));
    return s;
}

std::string lower_string(std::string s) {
    for (char& c : s) c = static_cast<char>(to_lower_char(static_cast<unsigned char>(c)));
    return s;
}
