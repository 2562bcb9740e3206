// Stream movement and the skip search for literal text. A literal without
// a line end can only lie inside one line, so it is looked for in each
// line's bytes (search/line_literal). A literal that holds a line end is
// read along the stream with KMP. Neither copies a line.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.hpp"
#include "search/folded_scan.hpp"
#include "search/kmp.hpp"
#include "search/line_literal.hpp"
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

// A literal holding a line end, read along the stream.
bool stream_scan(const TextStream& ts, const SkipTable& t, Direction dir, Position from,
                 Position& at, Position& after) {
    const Kmp kmp(t.text, make_fold_table(ts.exact));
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
        if (dir == FORWARD) {
            LineLiteral lit(t.text, ts.exact);
            return line_scan_forward(ts, lit, from, at, after);
        }
        const std::string text(t.text.rbegin(), t.text.rend());
        LineLiteral lit(text, ts.exact);
        return line_scan_reverse(ts, lit, from, at, after);
    }
    return stream_scan(ts, t, dir, from, at, after);
}
