// UTF-8 text: whether a well-formed multi-byte sequence counts as one
// character, how such sequences are found in the bytes of a line, and how
// wide their glyphs are. Text always stays bytes; this only decides where
// one character ends and the next begins.
#pragma once
#include <cstdint>
#include <string>

// On when the locale names UTF-8 and $utf8 is not FALSE. Tests set it
// explicitly so that the developer's locale cannot change their results.
bool utf8_mode();
void set_utf8_mode(bool on);
// LC_ALL, then LC_CTYPE, then LANG: the first one set decides.
bool locale_names_utf8();

// The character at text[offset] of a text of `used` bytes: its code point
// and byte length. A byte that does not start a well-formed sequence (or
// any byte while UTF-8 mode is off) is a character of its own with
// code_point -1.
struct Utf8Char {
    int32_t code_point;
    int32_t length;
};
Utf8Char decode_utf8(const char* text, int32_t offset, int32_t used);
// Byte length of the character at offset (1 at the end of the text).
int32_t next_char_length(const char* text, int32_t offset, int32_t used);
// Byte length of the character that ends at offset (0 at offset 0).
int32_t previous_char_length(const char* text, int32_t offset);

// Columns the glyph of a printable code point takes: 0 for combining and
// format characters, 2 for East Asian wide and fullwidth ones, else 1; -1
// for a control character, which has no glyph.
int glyph_width(uint32_t code_point);

std::string encode_utf8(uint32_t code_point);
// The same, added to the end of `out` (no string of its own).
void append_utf8(std::string& out, uint32_t code_point);

// Extended grapheme clusters, for the cases a terminal draws as one glyph:
// a base with its combining marks, variation selectors and other
// zero-width characters, spacing marks, emoji modifiers, emoji joined by
// ZWJ, and pairs of regional indicators. Byte length of the cluster that
// starts at offset (1 at the end of the text, and always the character's
// length while UTF-8 mode is off) and of the one that ends at offset.
int32_t next_cluster_length(const char* text, int32_t offset, int32_t used);
int32_t previous_cluster_length(const char* text, int32_t offset, int32_t used);
// A pictograph right after a ZWJ that joins it to the pictograph before:
// it takes no column of its own.
bool joined_by_zwj(const char* text, int32_t offset, int32_t used);
