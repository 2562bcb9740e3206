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

#include "edit/chars.hpp"
#include "input/editor.hpp"
#include "search/folded_scan.hpp"
#include "search/pattern.hpp"

bool TextStream::advance(Pos& p, long n) const {
    while (n > 0) {
        if (p.lp == header) return false;
        long room = p.lp->used - p.off;
        if (n <= room) {
            p.off += static_cast<int32_t>(n);
            return true;
        }
        n -= room + 1;
        p = {p.lp->next, 0};
    }
    return true;
}

bool TextStream::retreat(Pos& p, long n) const {
    while (n > 0) {
        if (n <= p.off) {
            p.off -= static_cast<int32_t>(n);
            return true;
        }
        n -= p.off + 1;
        if (p.lp->prev == header) return false;
        p = {p.lp->prev, p.lp->prev->used};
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

// Moves p forward by shifts until the character under it has shift 0;
// false when the end of the buffer is passed first.
bool forward_shifts(const TextStream& ts, const SkipTable& t, Pos& p) {
    for (;;) {
        const auto* text = reinterpret_cast<const unsigned char*>(p.lp->text());
        const int32_t used = p.lp->used;
        int32_t off = p.off;
        while (off < used) {
            int s = t.shifts[text[off]];
            if (s == 0) {
                p.off = off;
                return true;
            }
            off += s;
        }
        if (off == used) {
            p.off = off;
            int s = t.shifts[static_cast<unsigned char>('\r')];
            if (s == 0) return true;
            if (!ts.advance(p, s) || ts.at_end(p)) return false;
            continue;
        }
        // The shift overshot the line end: carry the rest into the next lines.
        p.off = used;
        if (!ts.advance(p, off - used) || ts.at_end(p)) return false;
    }
}

bool compare_forward(const TextStream& ts, const SkipTable& t, Pos p, Pos& after) {
    const int m = t.last_index + 1;
    // Fast path: the whole candidate lies inside one line.
    if (p.off + m <= p.lp->used) {
        const char* text = p.lp->text() + p.off;
        for (int i = 0; i < m; ++i)
            if (!ts.chars_equal(static_cast<unsigned char>(t.text[i]),
                                static_cast<unsigned char>(text[i])))
                return false;
        after = {p.lp, p.off + m};
        return true;
    }
    for (int i = 0; i < m; ++i) {
        int c;
        if (!ts.next_char(p, FORWARD, c)) return false;
        if (!ts.chars_equal(static_cast<unsigned char>(t.text[i]), c)) return false;
    }
    after = p;
    return true;
}

bool scan_forward(const TextStream& ts, const SkipTable& t, Pos from, Pos& at, Pos& after) {
    const int m1 = t.last_index;
    Pos p = from;
    if (!ts.advance(p, m1) || ts.at_end(p)) return false;
    for (;;) {
        if (!forward_shifts(ts, t, p)) return false;
        Pos cand = p;
        ts.retreat(cand, m1);
        if (compare_forward(ts, t, cand, after)) {
            at = cand;
            return true;
        }
        p = cand;
        if (!ts.advance(p, t.first_shift) || ts.at_end(p)) return false;
    }
}

// The reverse scan reads the text backward: the character "under" a place
// is the one before it.
int char_before(Pos p) {
    if (p.off > 0) return static_cast<unsigned char>(p.lp->text()[p.off - 1]);
    return '\r';
}

bool scan_reverse(const TextStream& ts, const SkipTable& t, Pos from, Pos& at, Pos& after) {
    const int m1 = t.last_index;
    Pos p = from;
    if (!ts.retreat(p, m1) || ts.at_start(p)) return false;
    for (;;) {
        for (int s; (s = t.shifts[char_before(p)]) != 0;)
            if (!ts.retreat(p, s) || ts.at_start(p)) return false;
        Pos cand = p;
        ts.advance(cand, m1);
        Pos q = cand;
        bool equal = true;
        for (int i = 0; i <= m1 && equal; ++i) {
            int c;
            equal = ts.next_char(q, REVERSE, c) &&
                    ts.chars_equal(static_cast<unsigned char>(t.text[i]), c);
        }
        if (equal) {
            at = cand;
            after = q;
            return true;
        }
        p = cand;
        if (!ts.retreat(p, t.first_shift) || ts.at_start(p)) return false;
    }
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

// Finds the next or the previous anchor byte in one line range, trying
// both cases of a letter when case does not matter.
struct Anchor {
    unsigned char a, b; // the two byte values (equal when one)
    const char* next(const char* lo, const char* hi) const {
        if (lo >= hi) return nullptr;
        auto* x = static_cast<const char*>(std::memchr(lo, a, static_cast<size_t>(hi - lo)));
        if (a == b) return x;
        auto* y =
            static_cast<const char*>(std::memchr(lo, b, static_cast<size_t>((x ? x : hi) - lo)));
        return y ? y : x;
    }
    const char* prev(const char* lo, const char* hi) const {
        if (lo >= hi) return nullptr;
        auto* x = static_cast<const char*>(memrchr(lo, a, static_cast<size_t>(hi - lo)));
        if (a == b) return x;
        const char* from = x ? x + 1 : lo;
        auto* y = static_cast<const char*>(memrchr(from, b, static_cast<size_t>(hi - from)));
        return y ? y : x;
    }
};

struct LineLiteral {
    std::string_view text; // in text order
    int k = 0;             // the anchor's index in it
    Anchor anchor{};
    bool exact;
    bool use_memmem = false; // exact text whose anchors all turned out common
    std::vector<int> ranked; // indexes by rising commonness
    size_t next_rank = 0;

    LineLiteral(std::string_view t, bool exact_mode) : text(t), exact(exact_mode) {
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
    // The static guess was wrong for this text when the anchor stops memchr
    // more than once in 32 bytes: exact text goes over to memmem, folded
    // text tries its next rarest character.
    void adapt(long scanned, long& hits) {
        if (scanned < 32768 || hits * 32 < scanned) return;
        if (exact)
            use_memmem = true;
        else if (!switch_anchor())
            return;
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
};

bool line_scan_forward(const TextStream& ts, LineLiteral& lit, Pos p, Pos& at, Pos& after) {
    const int32_t m = static_cast<int32_t>(lit.text.size());
    long scanned = 0, hits = 0;
    for (; p.lp != ts.header; p = {p.lp->next, 0}) {
        const int32_t used = p.lp->used;
        if (used - p.off < m) continue;
        const char* text = p.lp->text();
        const char* found = nullptr;
        if (lit.use_memmem) {
            found = static_cast<const char*>(memmem(text + p.off, static_cast<size_t>(used - p.off),
                                                    lit.text.data(), lit.text.size()));
        } else {
            const char* lo = text + p.off + lit.k;
            const char* hi = text + (used - m) + lit.k + 1;
            while (const char* j = lit.anchor.next(lo, hi)) {
                ++hits;
                if (lit.equal_at(ts, j - lit.k)) {
                    found = j - lit.k;
                    break;
                }
                lo = j + 1;
            }
            scanned += used - p.off;
            lit.adapt(scanned, hits);
        }
        if (found) {
            at = {p.lp, static_cast<int32_t>(found - text)};
            after = {p.lp, at.off + m};
            return true;
        }
    }
    return false;
}

bool line_scan_reverse(const TextStream& ts, const LineLiteral& lit, Pos p, Pos& at, Pos& after) {
    const int32_t m = static_cast<int32_t>(lit.text.size());
    for (;;) {
        if (p.off >= m) {
            const char* text = p.lp->text();
            const char* lo = text + lit.k;
            const char* hi = text + (p.off - m) + lit.k + 1;
            while (const char* j = lit.anchor.prev(lo, hi)) {
                const char* s = j - lit.k;
                if (lit.equal_at(ts, s)) {
                    after = {p.lp, static_cast<int32_t>(s - text)};
                    at = {p.lp, after.off + m};
                    return true;
                }
                hi = j;
            }
        }
        if (p.lp->prev == ts.header) return false;
        p = {p.lp->prev, p.lp->prev->used};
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

bool skip_scan(const TextStream& ts, const SkipTable& t, Direction dir, Pos from, Pos& at,
               Pos& after) {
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
        return line_scan_reverse(ts, LineLiteral(text, ts.exact), from, at, after);
    }
    return dir == FORWARD ? scan_forward(ts, t, from, at, after)
                          : scan_reverse(ts, t, from, at, after);
}
