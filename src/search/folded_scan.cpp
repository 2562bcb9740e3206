// Finding literal text without regard to case when the text holds letters
// beyond ASCII (UTF-8 mode, EXACT off): the byte tables of the skip scan
// cannot fold "é" to "É", and the two forms of a letter may even differ in
// length, so this scan compares whole characters by their case mappings.
#include "search/folded_scan.hpp"

#include <algorithm>
#include <vector>

#include "core/core.hpp"

namespace {

// A character of the text or of the pattern: a code point, or a stray byte
// (tagged so that it never equals a code point), or CR for a line end.
constexpr int32_t STRAY = 0x40000000;

int32_t folded(int32_t c) {
    if (c & STRAY) return STRAY | to_upper_char(c & 0xff);
    // Both mappings, so that letters whose upper case is shared (k, K and
    // the Kelvin sign) meet too.
    return static_cast<int32_t>(lower_code_point(upper_code_point(static_cast<uint32_t>(c))));
}

int32_t decoded(const char* text, int32_t offset, int32_t used, int32_t& length) {
    Utf8Char ch = decode_utf8(text, offset, used);
    length = ch.length;
    return ch.code_point >= 0 ? ch.code_point : STRAY | static_cast<unsigned char>(text[offset]);
}

// The pattern's characters in text order.
std::vector<int32_t> pattern_chars(const std::string& pattern) {
    std::vector<int32_t> out;
    const auto used = static_cast<int32_t>(pattern.size());
    for (int32_t k = 0, len; k < used; k += len)
        out.push_back(folded(decoded(pattern.data(), k, used, len)));
    return out;
}

// Reads the character at p and moves past it; false at the end.
bool read_forward(const TextStream& ts, Position& p, int32_t& c) {
    if (ts.at_end(p)) return false;
    if (p.offset == p.line->used()) {
        c = '\r';
        p = {p.line->next(), 0};
        return true;
    }
    int32_t len;
    c = folded(decoded(p.line->text(), p.offset, p.line->used(), len));
    p.offset += len;
    return true;
}

// Reads the character before p and moves before it; false at the start.
bool read_back(const TextStream& ts, Position& p, int32_t& c) {
    if (p.offset == 0) {
        if (p.line->prev() == ts.header) return false;
        p = {p.line->prev(), p.line->prev()->used()};
        c = '\r';
        return true;
    }
    const int32_t len = previous_char_length(p.line->text(), p.offset);
    int32_t ignored;
    c = folded(decoded(p.line->text(), p.offset - len, p.line->used(), ignored));
    p.offset -= len;
    return true;
}

bool matches_forward(const TextStream& ts, const std::vector<int32_t>& pat, Position p,
                     Position& end) {
    for (int32_t want : pat) {
        int32_t c;
        if (!read_forward(ts, p, c) || c != want) return false;
    }
    end = p;
    return true;
}

bool matches_back(const TextStream& ts, const std::vector<int32_t>& pat, Position p,
                  Position& start) {
    for (size_t k = pat.size(); k-- > 0;) {
        int32_t c;
        if (!read_back(ts, p, c) || c != pat[k]) return false;
    }
    start = p;
    return true;
}

} // namespace

bool may_need_folding(const TextStream& ts, const std::string& text) {
    if (ts.exact || !utf8_mode()) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

bool needs_folded_scan(const TextStream& ts, const std::string& text) {
    if (ts.exact || !utf8_mode()) return false;
    const auto used = static_cast<int32_t>(text.size());
    for (int32_t k = 0, len; k < used; k += len) {
        const int32_t c = decoded(text.data(), k, used, len);
        if (c < 0x80 || (c & STRAY)) continue;
        const auto cp = static_cast<uint32_t>(c);
        if (upper_code_point(cp) != cp || lower_code_point(cp) != cp) return true;
    }
    return false;
}

namespace {

// Knuth-Morris-Pratt over folded characters, so that a scan reads each
// character of the text once whatever the pattern ("éa" along a run of é).
struct CharKmp {
    std::vector<int32_t> pat;
    std::vector<int> fail;

    explicit CharKmp(std::vector<int32_t> p) : pat(std::move(p)), fail(pat.size(), 0) {
        for (size_t i = 1, k = 0; i < pat.size(); ++i) {
            while (k > 0 && pat[i] != pat[k]) k = static_cast<size_t>(fail[k - 1]);
            if (pat[i] == pat[k]) ++k;
            fail[i] = static_cast<int>(k);
        }
    }
    int size() const { return static_cast<int>(pat.size()); }
    int step(int k, int32_t c) const {
        while (k > 0 && pat[static_cast<size_t>(k)] != c) k = fail[static_cast<size_t>(k - 1)];
        return pat[static_cast<size_t>(k)] == c ? k + 1 : 0;
    }
};

} // namespace

bool folded_scan(const TextStream& ts, const std::string& text, Direction dir, Position from,
                 Position& at, Position& after) {
    std::vector<int32_t> chars = pattern_chars(text);
    if (chars.empty()) return false;
    if (dir == REVERSE) std::reverse(chars.begin(), chars.end());
    const CharKmp kmp(std::move(chars));
    const int m = kmp.size();
    // Where each of the last m characters read began: the match's first
    // one is where it lies (its text-order end when reading backward).
    std::vector<Position> began(static_cast<size_t>(m));
    // ASCII bytes that cannot begin a match are passed over without
    // decoding while nothing is matched; anything above ASCII may fold to
    // the first character.
    bool may_start[0x80];
    for (int b = 0; b < 0x80; ++b) may_start[b] = folded(b) == kmp.pat[0];
    Position p = from;
    int k = 0;
    for (long i = 0;; ++i) {
        if (dir == FORWARD && k == 0 && !ts.at_end(p)) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(p.line->text());
            while (p.offset < p.line->used() && bytes[p.offset] < 0x80 &&
                   !may_start[bytes[p.offset]])
                ++p.offset;
        }
        if ((i & 65535) == 65535 && ts.poll()) return false;
        const Position before = p;
        int32_t c;
        if (!(dir == FORWARD ? read_forward(ts, p, c) : read_back(ts, p, c))) return false;
        began[static_cast<size_t>(i % m)] = before;
        if ((k = kmp.step(k, c)) == m) {
            at = began[static_cast<size_t>((i + 1) % m)];
            after = p;
            return true;
        }
    }
}

bool folded_match_at(const TextStream& ts, const std::string& text, Position p, Position& end) {
    return matches_forward(ts, pattern_chars(text), p, end);
}

bool folded_match_before(const TextStream& ts, const std::string& text, Position p,
                         Position& start) {
    return matches_back(ts, pattern_chars(text), p, start);
}

long text_distance(const TextStream& ts, Position from, Position to) {
    long n = 0;
    while (from.line != to.line && !ts.at_end(from)) {
        n += from.line->used() - from.offset + 1;
        from = {from.line->next(), 0};
    }
    return n + (to.offset - from.offset);
}
