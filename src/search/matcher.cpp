// The MAGIC matcher: walks an element list along a direction, taking
// closures greedily and giving characters back one at a time on failure.
// The reverse list is the forward one mirrored, so one walker serves both.
#include <unordered_set>

#include "display/message.hpp"
#include "edit/chars.hpp"
#include "edit/utf8.hpp"
#include "search/folded_scan.hpp"
#include "search/pattern.hpp"

namespace {

// Closures inside closures make backtracking exponential ("a*a*a*a*b" on a
// long run of a's). Whether the rest of the list matches at a place does
// not depend on where the attempt began, so once one attempt has retried many
// times, each (element, place) found to fail is remembered for the rest of
// that search and never tried again: the work stays polynomial.
struct FailureMemo {
    static constexpr long RETRIES_BEFORE_MEMO = 1000;
    struct Key {
        size_t index;
        const Line* lp;
        int32_t off;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.lp) * 31 + static_cast<size_t>(k.off) * 131 + k.index;
        }
    };
    long retries = 0;
    std::unordered_set<Key, KeyHash> failed;

    void reset() {
        retries = 0;
        failed.clear();
    }
    // The budget is per start position, so that many cheap attempts never
    // pay for the table; what it learnt stays valid for later attempts.
    void new_attempt() {
        retries = 0;
        if (failed.size() > 1000000) failed.clear();
    }
    bool active() const { return retries > RETRIES_BEFORE_MEMO; }
    bool known_failure(size_t i, Pos p) const { return active() && failed.count({i, p.lp, p.off}); }
    void note_failure(size_t i, Pos p) {
        if (++retries > RETRIES_BEFORE_MEMO) failed.insert({i, p.lp, p.off});
    }
};
FailureMemo memo;

bool match_from(const TextStream& ts, const PatternList& list, size_t first, Direction dir, Pos& p,
                long& len, MatchRecord& rec);

bool in_class(const ClassBitmap& bm, int c) {
    return bm[(c >> 3) & 31] & (1 << (c & 7));
}

int other_case(int c) {
    if (is_lower(c)) return to_upper_char(c);
    if (is_upper(c)) return to_lower_char(c);
    return c;
}

// Does the one-character element accept c?
bool element_accepts(const TextStream& ts, const PatternElement& e, int c) {
    switch (e.type()) {
    case PE_CHAR:
        return ts.chars_equal(e.value, c);
    case PE_ANY:
        return c != '\r';
    case PE_CLASS:
        return in_class(*e.bitmap, c) ||
               (!ts.exact && is_letter(c) && in_class(*e.bitmap, other_case(c)));
    case PE_NCLASS:
        if (c == '\r') return !in_class(*e.bitmap, '\r');
        return !(in_class(*e.bitmap, c) ||
                 (!ts.exact && is_letter(c) && in_class(*e.bitmap, other_case(c))));
    default:
        message_write("%%mceq: what is %d?", e.type());
        return false;
    }
}

bool word_after(Pos p) {
    return is_word_at(p.lp->text(), p.off, p.lp->used);
}
bool word_before(Pos p) {
    return is_word_before(p.lp->text(), p.off, p.lp->used);
}

bool match_closure(const TextStream& ts, const PatternList& list, size_t i, Direction dir, Pos& p,
                   long& len, MatchRecord& rec) {
    const PatternElement& e = list[i];
    const long minimum = e.closure() == PC_PLUS ? 1 : 0;
    const long maximum = e.closure() == PC_QUESTION ? 1 : -1;
    Pos q = p;
    long run = 0;
    while (maximum < 0 || run < maximum) {
        Pos next = q;
        int c;
        if (!ts.next_char(next, dir, c) || !element_accepts(ts, e, c)) break;
        q = next;
        ++run;
    }
    if (run < minimum) return false;
    for (;;) {
        Pos rest = q;
        long rest_len = len + run;
        if (!memo.known_failure(i + 1, q)) {
            if (match_from(ts, list, i + 1, dir, rest, rest_len, rec)) {
                p = rest;
                len = rest_len;
                return true;
            }
            memo.note_failure(i + 1, q);
        }
        if (run == minimum) return false;
        // Give one character back: step against the direction of travel.
        if (dir == FORWARD)
            ts.step_back(q);
        else
            ts.step_forward(q);
        --run;
    }
}

bool match_from(const TextStream& ts, const PatternList& list, size_t first, Direction dir, Pos& p,
                long& len, MatchRecord& rec) {
    Pos q = p;
    long n = len;
    for (size_t i = first; i < list.size(); ++i) {
        const PatternElement& e = list[i];
        if (e.closure()) {
            if (!match_closure(ts, list, i, dir, q, n, rec)) return false;
            p = q;
            len = n;
            return true;
        }
        switch (e.type()) {
        case PE_SKIPSTR:
        case PE_STRING: {
            const std::string& s = e.type() == PE_STRING ? e.text : e.skip->text;
            if (may_need_folding(ts, s)) {
                // Reverse elements hold their text read backward.
                const std::string in_order = dir == FORWARD ? s : std::string(s.rbegin(), s.rend());
                if (needs_folded_scan(ts, in_order)) {
                    Pos end;
                    if (dir == FORWARD ? !folded_match_at(ts, in_order, q, end)
                                       : !folded_match_before(ts, in_order, q, end))
                        return false;
                    n += dir == FORWARD ? text_distance(ts, q, end) : text_distance(ts, end, q);
                    q = end;
                    break;
                }
            }
            for (char ch : s) {
                int c;
                if (!ts.next_char(q, dir, c) || !ts.chars_equal(static_cast<unsigned char>(ch), c))
                    return false;
            }
            n += static_cast<long>(s.size());
            break;
        }
        case PE_BOL:
            if (q.off != 0) return false;
            break;
        case PE_EOL:
            if (q.off != q.lp->used) return false;
            break;
        case PE_BOW:
            if (!word_after(q) || word_before(q)) return false;
            break;
        case PE_EOW:
            if (q.off == 0 || word_after(q) || !word_before(q)) return false;
            break;
        case PE_GROUP_OPEN:
            // Forward the open element is the text start; in reverse it is
            // reached last, at the text start too.
            rec.group_start[e.value] = q;
            rec.group_open_len[e.value] = n;
            break;
        case PE_GROUP_CLOSE:
            rec.group_close_len[e.value] = n;
            break;
        default: {
            int c;
            if (!ts.next_char(q, dir, c) || !element_accepts(ts, e, c)) return false;
            ++n;
        }
        }
    }
    p = q;
    len = n;
    return true;
}

} // namespace

bool match_list(const TextStream& ts, const PatternList& list, size_t first, Direction dir, Pos& p,
                long& len, MatchRecord& rec) {
    memo.reset();
    return match_from(ts, list, first, dir, p, len, rec);
}

bool find_next_match(const TextStream& ts, const PatternList& list, Direction dir, Pos from,
                     Pos& begin, Pos& finish, MatchRecord& rec) {
    if (list.empty()) return false;
    memo.reset();
    const bool skip = list[0].type() == PE_SKIPSTR;
    // A first element that must take one character rules out most start
    // positions with a single test, without entering the matcher.
    const PatternElement& e0 = list[0];
    const bool one_char_first = e0.type() >= PE_CHAR && e0.type() <= PE_NCLASS &&
                                (e0.closure() == 0 || e0.closure() == PC_PLUS);
    Pos s = from;
    for (;;) {
        if (dir == FORWARD ? ts.at_end(s) : ts.at_start(s)) return false;
        if (one_char_first) {
            Pos t = s;
            int c;
            if (ts.next_char(t, dir, c) && !element_accepts(ts, e0, c)) {
                if (dir == FORWARD)
                    ts.step_forward(s);
                else
                    ts.step_back(s);
                continue;
            }
        }
        memo.new_attempt();
        Pos at = s, q = s;
        long len = 0;
        size_t first = 0;
        if (skip) {
            if (!skip_scan(ts, *list[0].skip, dir, s, at, q)) return false;
            len = list[0].skip->last_index + 1;
            // A case-folded match may differ from the text in length.
            if (!ts.exact && utf8_mode())
                len = dir == FORWARD ? text_distance(ts, at, q) : text_distance(ts, q, at);
            first = 1;
        }
        if (match_from(ts, list, first, dir, q, len, rec)) {
            begin = at;
            finish = q;
            rec.length = len;
            rec.start = dir == FORWARD ? at : q;
            return true;
        }
        s = at;
        if (!skip && (e0.closure() == PC_STAR || e0.closure() == PC_PLUS)) {
            // Every later start inside the run the leading closure took
            // would retry a subset of the places that just failed.
            for (Pos t = s;;) {
                int c;
                Pos next = t;
                if (!ts.next_char(next, dir, c) || !element_accepts(ts, e0, c)) break;
                s = t = next;
            }
        }
        if (dir == FORWARD)
            ts.step_forward(s);
        else
            ts.step_back(s);
    }
}

std::string text_from(const TextStream& ts, Pos p, long length) {
    std::string out;
    out.reserve(static_cast<size_t>(length));
    while (length > 0 && !ts.at_end(p)) {
        long room = p.lp->used - p.off;
        if (room > 0) {
            long take = room < length ? room : length;
            out.append(p.lp->text() + p.off, static_cast<size_t>(take));
            length -= take;
            p.off += static_cast<int32_t>(take);
            continue;
        }
        out += '\r';
        --length;
        p = {p.lp->next, 0};
    }
    return out;
}
