// Stream movement and the skip search for literal text. A literal without
// a line end can only lie inside one line, so it is looked for in each
// line's bytes with memchr on its rarest character (both cases when case
// does not matter), which runs at close to memory speed. A literal that
// holds a line end uses the shift tables over the stream. Neither copies a
// line.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.hpp"
#include "search/folded_scan.hpp"
#include "search/pattern.hpp"

bool TextStream::advance(Position& p, long n) const {
    while (n > 0) {
        if (p.line == header) return false;
        long room = p.line->used() - p.offset;
        if (n <= room) {
            p.offset += static_cast<int32_t>(n);
            return true;
        }
        n -= room + 1;
        p = {p.line->next(), 0};
    }
    return true;
}

bool TextStream::retreat(Position& p, long n) const {
    while (n > 0) {
        if (n <= p.offset) {
            p.offset -= static_cast<int32_t>(n);
            return true;
        }
        n -= p.offset + 1;
        if (p.line->prev() == header) return false;
        p = {p.line->prev(), p.line->prev()->used()};
    }
    return true;
}

bool TextStream::chars_equal(int a, int b) const {
    if (exact) return a == b;
    return to_upper_char(a) == to_upper_char(b);
}

void build_skip_table(SkipTable& t, const std::string& pattern) {
    const int m = static_cast<int>(pattern.size());
    t.text = pattern;
    t.last_index = m - 1;
    for (int& s : t.shifts) s = m;
    if (m == 0) return;
    auto set_both = [&](unsigned char c, int shift) {
        t.shifts[c] = shift;
        if (is_lower(c))
            t.shifts[to_upper_char(c)] = shift;
        else if (is_upper(c))
            t.shifts[to_lower_char(c)] = shift;
    };
    for (int i = 0; i < m - 1; ++i) set_both(static_cast<unsigned char>(pattern[i]), m - 1 - i);
    const auto last = static_cast<unsigned char>(pattern[m - 1]);
    t.first_shift = t.shifts[last] + (m - 1);
    set_both(last, 0);
}

namespace {

// Knuth-Morris-Pratt over characters compared by case-folded value when
// case does not matter: each character read is looked at a bounded number
// of times on average, so a scan is linear in the text it passes whatever
// the pattern ("ax" in a line of x's, "aaab" in a run of a's).
struct Kmp {
    std::string pat; // in reading order, folded unless exact
    std::vector<int> fail;
    bool exact;

    Kmp(std::string_view reading_order, bool exact_mode) : exact(exact_mode) {
        for (char c : reading_order) pat += static_cast<char>(fold(static_cast<unsigned char>(c)));
        fail.assign(pat.size(), 0);
        for (size_t i = 1, k = 0; i < pat.size(); ++i) {
            while (k > 0 && pat[i] != pat[k]) k = static_cast<size_t>(fail[k - 1]);
            if (pat[i] == pat[k]) ++k;
            fail[i] = static_cast<int>(k);
        }
    }
    int fold(int c) const { return exact ? c : to_upper_char(c); }
    int size() const { return static_cast<int>(pat.size()); }
    // The state after reading c in state k (k characters matched).
    int step(int k, int c) const {
        const char f = static_cast<char>(fold(c));
        if (k == size()) k = fail[static_cast<size_t>(k - 1)];
        while (k > 0 && pat[static_cast<size_t>(k)] != f) k = fail[static_cast<size_t>(k - 1)];
        return pat[static_cast<size_t>(k)] == f ? k + 1 : 0;
    }
    // First match in bytes [lo, hi) read forward: its start, or nullptr.
    const char* find(const char* lo, const char* hi) const {
        int k = 0;
        for (const char* s = lo; s < hi; ++s)
            if ((k = step(k, static_cast<unsigned char>(*s))) == size()) return s + 1 - size();
        return nullptr;
    }
    // First match in bytes [lo, hi) read backward from hi: its text-order
    // start, or nullptr.
    const char* rfind(const char* lo, const char* hi) const {
        int k = 0;
        for (const char* s = hi; s > lo;)
            if ((k = step(k, static_cast<unsigned char>(*--s))) == size()) return s;
        return nullptr;
    }
};

// A literal holding a line end, read along the stream.
bool stream_scan(const TextStream& ts, const SkipTable& t, Direction dir, Position from,
                 Position& at, Position& after) {
    const Kmp kmp(t.text, ts.exact);
    const long m = kmp.size();
    Position p = from;
    long since_poll = 0;
    for (int k = 0, c; ts.next_char(p, dir, c);) {
        if ((k = kmp.step(k, c)) == m) {
            Position other = p;
            if (dir == FORWARD) {
                ts.retreat(other, m);
                at = other;
            } else {
                ts.advance(other, m);
                at = other;
            }
            after = p;
            return true;
        }
        if (++since_poll == 65536) {
            since_poll = 0;
            if (ts.poll()) return false;
        }
    }
    return false;
}

// Rough frequency rank of bytes in text: the literal is anchored on its
// least common character so that memchr stops rarely.
int commonness(unsigned char c) {
    static const char order[] = " etaoinshrdlcumwfgypbvkjxqz";
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    const char* at = std::strchr(order, c);
    if (c && at) return 100 - static_cast<int>(at - order);
    if (c >= '0' && c <= '9') return 60;
    return 40;
}

// Finds the anchor byte in a line, trying both cases of a letter when case
// does not matter. Where each case was last found (or that it is absent) is
// remembered, so that a case that does not occur is looked for once per
// line, not once per stop of the other case.
struct AnchorCursor {
    unsigned char a = 0, b = 0; // the two byte values (equal when one)
    bool primed = false;        // at_a and at_b are known for this line
    const char* at_a = nullptr; // next (or previous) a in the range left, or none
    const char* at_b = nullptr;

    void reset() { primed = false; }
    // The first anchor in [lo, hi); lo only grows and hi stays while a line
    // is scanned.
    const char* next(const char* lo, const char* hi) {
        if (lo >= hi) return nullptr;
        auto find = [&](const char*& slot, unsigned char c) {
            if (!primed || (slot && slot < lo))
                slot = static_cast<const char*>(std::memchr(lo, c, static_cast<size_t>(hi - lo)));
        };
        find(at_a, a);
        if (a != b) find(at_b, b);
        primed = true;
        const char* x = at_a;
        if (a != b && at_b && (!x || at_b < x)) x = at_b;
        return x;
    }
    // The last anchor in [lo, hi); hi only shrinks and lo stays.
    const char* prev(const char* lo, const char* hi) {
        if (lo >= hi) return nullptr;
        auto find = [&](const char*& slot, unsigned char c) {
            if (!primed || (slot && slot >= hi))
                slot = static_cast<const char*>(memrchr(lo, c, static_cast<size_t>(hi - lo)));
        };
        find(at_a, a);
        if (a != b) find(at_b, b);
        primed = true;
        const char* x = at_a;
        if (a != b && at_b && (!x || at_b > x)) x = at_b;
        return x;
    }
};

struct LineLiteral {
    std::string_view text; // in text order
    int k = 0;             // the anchor's index in it
    AnchorCursor anchor{};
    bool exact;
    // The anchor turned out common in this text: every stop would compare
    // the whole literal, so the rest is searched with KMP (memmem when exact).
    bool dense = false;
    std::vector<int> ranked; // indexes by rising commonness
    size_t next_rank = 0;
    Kmp forward_kmp, reverse_kmp;

    LineLiteral(std::string_view t, bool exact_mode)
        : text(t), exact(exact_mode), forward_kmp(t, exact_mode),
          reverse_kmp(std::string(t.rbegin(), t.rend()), exact_mode) {
        for (int i = 0; i < static_cast<int>(t.size()); ++i) ranked.push_back(i);
        std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
            return commonness(static_cast<unsigned char>(t[a])) <
                   commonness(static_cast<unsigned char>(t[b]));
        });
        switch_anchor();
    }
    // Takes the next rarest character as the anchor; false when none is left.
    bool switch_anchor() {
        if (next_rank >= ranked.size()) return false;
        k = ranked[next_rank++];
        auto c = static_cast<unsigned char>(text[k]);
        anchor = {c, c};
        if (!exact && is_letter(c)) {
            auto up = static_cast<unsigned char>(to_upper_char(c));
            anchor = {up, static_cast<unsigned char>(to_lower_char(up))};
        }
        return true;
    }
    // The static guess was wrong for this text when the anchor stops more
    // than once in 32 bytes: folded text tries its next rarest character
    // once, then (like exact text at once) gives up anchors.
    void adapt(long scanned, long& hits) {
        if (dense || scanned < 4096 || hits * 32 < scanned) return;
        if (exact || next_rank > 1 || !switch_anchor()) dense = true;
        hits = 0;
    }
    bool equal_at(const TextStream& ts, const char* s) const {
        if (ts.exact) return std::memcmp(s, text.data(), text.size()) == 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (!ts.chars_equal(static_cast<unsigned char>(text[i]),
                                static_cast<unsigned char>(s[i])))
                return false;
        return true;
    }
    // The first occurrence starting in [lo, hi - m] read forward.
    const char* find_dense(const char* lo, const char* hi) const {
        if (exact)
            return static_cast<const char*>(
                memmem(lo, static_cast<size_t>(hi - lo), text.data(), text.size()));
        return forward_kmp.find(lo, hi);
    }
};

bool line_scan_forward(const TextStream& ts, LineLiteral& lit, Position p, Position& at,
                       Position& after) {
    const int32_t m = static_cast<int32_t>(lit.text.size());
    long scanned = 0, hits = 0;
    for (; p.line != ts.header; p = {p.line->next(), 0}) {
        if (ts.poll()) return false;
        const int32_t used = p.line->used();
        if (used - p.offset < m) continue;
        const char* text = p.line->text();
        const char* found = nullptr;
        const char* lo = text + p.offset; // the first start left to try
        if (!lit.dense) {
            lit.anchor.reset();
            // The anchors of the starts lo .. used - m.
            const char* hi = text + (used - m) + lit.k + 1;
            const char* from = lo + lit.k;
            while (const char* j = lit.anchor.next(from, hi)) {
                ++hits;
                if (lit.equal_at(ts, j - lit.k)) {
                    found = j - lit.k;
                    break;
                }
                from = j + 1;
                lit.adapt(scanned + (from - lo), hits);
                if (lit.dense) break;
            }
            if (!found && !lit.dense) {
                scanned += used - p.offset;
                lit.adapt(scanned, hits);
                continue; // the whole line was looked at
            }
            lo = from - lit.k;
            if (lit.dense) scanned = 0;
        }
        if (!found && used - (lo - text) >= m) found = lit.find_dense(lo, text + used);
        if (found) {
            at = {p.line, static_cast<int32_t>(found - text)};
            after = {p.line, at.offset + m};
            return true;
        }
    }
    return false;
}

bool line_scan_reverse(const TextStream& ts, LineLiteral& lit, Position p, Position& at,
                       Position& after) {
    const int32_t m = static_cast<int32_t>(lit.text.size());
    long scanned = 0, hits = 0;
    for (;;) {
        if (ts.poll()) return false;
        if (p.offset >= m) {
            const char* text = p.line->text();
            const char* s = nullptr;
            const char* top = text + p.offset; // the match must end by here
            if (!lit.dense) {
                lit.anchor.reset();
                const char* lo = text + lit.k;
                const char* hi = top - m + lit.k + 1;
                while (const char* j = lit.anchor.prev(lo, hi)) {
                    ++hits;
                    if (lit.equal_at(ts, j - lit.k)) {
                        s = j - lit.k;
                        break;
                    }
                    hi = j;
                    lit.adapt(scanned + (top - (hi - lit.k + m - 1)), hits);
                    if (lit.dense) break;
                }
                if (!s && lit.dense) top = hi - lit.k + m - 1;
                scanned += p.offset;
            }
            if (!s && lit.dense && top - text >= m) s = lit.reverse_kmp.rfind(text, top);
            if (s) {
                after = {p.line, static_cast<int32_t>(s - text)};
                at = {p.line, after.offset + m};
                return true;
            }
        }
        if (p.line->prev() == ts.header) return false;
        p = {p.line->prev(), p.line->prev()->used()};
    }
}

// The anchor learned for the last forward text: replace-string and
// repeated searches scan for the same text again and again, and must not
// learn again in every call that the rarest-looking letter is common.
struct LearnedLiteral {
    std::string text;
    bool exact = false;
    std::unique_ptr<LineLiteral> lit;
};
LearnedLiteral learned;
StateReset reset_learned([] { learned = LearnedLiteral{}; });

LineLiteral& forward_literal(const std::string& text, bool exact) {
    if (!learned.lit || learned.text != text || learned.exact != exact) {
        learned.text = text;
        learned.exact = exact;
        learned.lit = std::make_unique<LineLiteral>(learned.text, exact);
    }
    return *learned.lit;
}

} // namespace

bool skip_scan(const TextStream& ts, const SkipTable& t, Direction dir, Position from, Position& at,
               Position& after) {
    if (t.last_index < 0) return false;
    if (may_need_folding(ts, t.text)) {
        // The reverse table holds the text read backward.
        const std::string in_order =
            dir == FORWARD ? t.text : std::string(t.text.rbegin(), t.text.rend());
        if (needs_folded_scan(ts, in_order)) return folded_scan(ts, in_order, dir, from, at, after);
    }
    if (t.text.find('\r') == std::string::npos) {
        if (dir == FORWARD)
            return line_scan_forward(ts, forward_literal(t.text, ts.exact), from, at, after);
        std::string text(t.text.rbegin(), t.text.rend());
        LineLiteral lit(text, ts.exact);
        return line_scan_reverse(ts, lit, from, at, after);
    }
    return stream_scan(ts, t, dir, from, at, after);
}
