// Finding characters in the bytes of a line while UTF-8 mode is on. A
// sequence counts only when it is well-formed: no overlong forms, no
// surrogates, nothing above U+10FFFF. Every other byte is a character of
// its own, so a file with stray bytes still moves and deletes sensibly and
// is written back unchanged.
#include "core/utf8.hpp"

#include <cctype>
#include <cstdlib>

#include "core/editor.hpp"

namespace {
bool mode_on = false;
StateReset reset_utf8([] { mode_on = false; });

bool continuation(unsigned char b) {
    return (b & 0xc0) == 0x80;
}
} // namespace

bool utf8_mode() {
    return mode_on;
}

void set_utf8_mode(bool on) {
    mode_on = on;
}

bool locale_names_utf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string s(v);
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
    }
    return false;
}

Utf8Char decode_utf8(const char* text, int32_t offset, int32_t used) {
    const auto* s = reinterpret_cast<const unsigned char*>(text) + offset;
    const int32_t avail = used - offset;
    if (avail <= 0) return {-1, 1};
    const unsigned char b = s[0];
    if (b < 0x80) return {b, 1};
    if (!mode_on) return {-1, 1};
    int32_t len;
    uint32_t cp;
    unsigned char lo = 0x80, hi = 0xbf; // allowed range of the second byte
    if (b >= 0xc2 && b <= 0xdf) {
        len = 2;
        cp = b & 0x1f;
    } else if (b >= 0xe0 && b <= 0xef) {
        len = 3;
        cp = b & 0x0f;
        if (b == 0xe0) lo = 0xa0; // overlong
        if (b == 0xed) hi = 0x9f; // surrogates
    } else if (b >= 0xf0 && b <= 0xf4) {
        len = 4;
        cp = b & 0x07;
        if (b == 0xf0) lo = 0x90; // overlong
        if (b == 0xf4) hi = 0x8f; // above U+10FFFF
    } else {
        return {-1, 1};
    }
    if (avail < len || s[1] < lo || s[1] > hi) return {-1, 1};
    for (int32_t i = 1; i < len; ++i) {
        if (!continuation(s[i])) return {-1, 1};
        cp = (cp << 6) | (s[i] & 0x3f);
    }
    return {static_cast<int32_t>(cp), len};
}

int32_t next_char_length(const char* text, int32_t offset, int32_t used) {
    return decode_utf8(text, offset, used).length;
}

// A lead byte can never be a continuation byte, so a well-formed sequence
// that ends exactly at offset is where a forward scan from the line's start
// would have put the character boundary too.
int32_t previous_char_length(const char* text, int32_t offset) {
    if (offset <= 0) return 0;
    if (mode_on && continuation(static_cast<unsigned char>(text[offset - 1]))) {
        for (int32_t k = 2; k <= 4 && k <= offset; ++k)
            if (decode_utf8(text, offset - k, offset).length == k) return k;
    }
    return 1;
}

void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

std::string encode_utf8(uint32_t cp) {
    std::string out;
    append_utf8(out, cp);
    return out;
}
