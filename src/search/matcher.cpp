// The MAGIC matcher: walks an element list along a direction, taking
// closures greedily and giving characters back one at a time on failure.
// The reverse list is the forward one mirrored, so one walker serves both.
#include <climits>
#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "search/folded_scan.hpp"
#include "search/pattern.hpp"

namespace {

// Closures after closures make backtracking polynomial or worse
// ("a*a*a*a*b" on a long run of a's gives back every split of the run).
// Backtracking is cheap for the patterns people type, so it runs first
// with a budget of steps that grows with the attempts made; once that is
// spent the search goes on in the side-by-side engine (pattern_vm.cpp),
// which finds the same match at a cost linear in the text.
struct StepBudget {
    static constexpr long BASE = 10000;
    static constexpr long PER_ATTEMPT = 256;
    long steps = 0;
    long limit = BASE;
    bool spent = false;

    // Without a way out the budget never runs out.
    void reset(bool handover) {
        steps = 0;
        limit = handover ? BASE : LONG_MAX / 2;
        spent = false;
    }
    void new_attempt() { limit += PER_ATTEMPT; }
    // False once the budget is spent: every level then fails at once.
    bool spend(long n = 1) {
        steps += n;
        if (steps > limit) spent = true;
        return !spent;
    }
};
StepBudget budget;

bool match_from(const TextStream& ts, const PatternList& list, size_t first, Direction dir,
                Position& p, long& len, MatchRecord& rec);

bool in_class(const ClassBitmap& bm, int c) {
    return bm[(c >> 3) & 31] & (1 << (c & 7));
}

int other_case(int c) {
    if (is_lower(c)) return to_upper_char(c);
    if (is_upper(c)) return to_lower_char(c);
    return c;
}

bool word_after(Position p) {
    return is_word_at(p.line->text(), p.offset, p.line->used());
}
bool word_before(Position p) {
    return is_word_before(p.line->text(), p.offset, p.line->used());
}

} // namespace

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

bool assertion_holds(const PatternElement& e, Position q) {
    switch (e.type()) {
    case PE_BOL:
        return q.offset == 0;
    case PE_EOL:
        return q.offset == q.line->used();
    case PE_BOW:
        return word_after(q) && !word_before(q);
    case PE_EOW:
        return q.offset != 0 && !word_after(q) && word_before(q);
    default:
        return false;
    }
}

namespace {

bool match_closure(const TextStream& ts, const PatternList& list, size_t i, Direction dir,
                   Position& p, long& len, MatchRecord& rec) {
    const PatternElement& e = list[i];
    const long minimum = e.closure() == PC_PLUS ? 1 : 0;
    const long maximum = e.closure() == PC_QUESTION ? 1 : -1;
    Position q = p;
    long run = 0;
    while (maximum < 0 || run < maximum) {
        Position next = q;
        int c;
        if (!ts.next_char(next, dir, c) || !element_accepts(ts, e, c)) break;
        q = next;
        ++run;
    }
    if (run < minimum || !budget.spend(run)) return false;
    for (;;) {
        Position rest = q;
        long rest_len = len + run;
        if (match_from(ts, list, i + 1, dir, rest, rest_len, rec)) {
            p = rest;
            len = rest_len;
            return true;
        }
        if (run == minimum || !budget.spend()) return false;
        // Give one character back: step against the direction of travel.
        if (dir == FORWARD)
            ts.step_back(q);
        else
            ts.step_forward(q);
        --run;
    }
}

bool match_from(const TextStream& ts, const PatternList& list, size_t first, Direction dir,
                Position& p, long& len, MatchRecord& rec) {
    Position q = p;
    long n = len;
    for (size_t i = first; i < list.size(); ++i) {
        if (!budget.spend()) return false;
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
                    Position end;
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
        case PE_EOL:
        case PE_BOW:
        case PE_EOW:
            if (!assertion_holds(e, q)) return false;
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

// The side-by-side engine compares literals a byte at a time: a literal
// that folds letters beyond ASCII stays with the backtracker.
bool other_engine_fits(const TextStream& ts, const PatternList& list, Direction dir) {
    for (const PatternElement& e : list) {
        if (e.type() != PE_STRING && e.type() != PE_SKIPSTR) continue;
        const std::string& s = e.type() == PE_STRING ? e.text : e.skip->text;
        if (!may_need_folding(ts, s)) continue;
        if (needs_folded_scan(ts, dir == FORWARD ? s : std::string(s.rbegin(), s.rend())))
            return false;
    }
    return true;
}

void step(const TextStream& ts, Direction dir, Position& s) {
    if (dir == FORWARD)
        ts.step_forward(s);
    else
        ts.step_back(s);
}

} // namespace

bool match_list(const TextStream& ts, const PatternList& list, size_t first, Direction dir,
                Position& p, long& len, MatchRecord& rec) {
    budget.reset(other_engine_fits(ts, list, dir));
    Position q = p;
    long n = len;
    if (match_from(ts, list, first, dir, q, n, rec)) {
        p = q;
        len = n;
        return true;
    }
    if (!budget.spent) return false;
    Position begin;
    if (!vm_find(ts, list, first, dir, p, true, len, begin, q, rec)) return false;
    p = q;
    len = rec.length;
    return true;
}

bool find_next_match(const TextStream& ts, const PatternList& list, Direction dir, Position from,
                     Position& begin, Position& finish, MatchRecord& rec) {
    if (list.empty()) return false;
    budget.reset(other_engine_fits(ts, list, dir));
    const bool skip = list[0].type() == PE_SKIPSTR;
    // A first element that must take one character rules out most start
    // positions with a single test, without entering the matcher.
    const PatternElement& e0 = list[0];
    const bool one_char_first = e0.type() >= PE_CHAR && e0.type() <= PE_NCLASS &&
                                (e0.closure() == 0 || e0.closure() == PC_PLUS);
    Position s = from;
    for (long tries = 0;; ++tries) {
        if (dir == FORWARD ? ts.at_end(s) : ts.at_start(s)) return false;
        if ((tries & 1023) == 1023 && ts.poll()) return false;
        if (one_char_first) {
            Position t = s;
            int c;
            if (ts.next_char(t, dir, c) && !element_accepts(ts, e0, c)) {
                step(ts, dir, s);
                continue;
            }
        }
        budget.new_attempt();
        Position at = s, q = s;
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
        // No attempt before `at` can match; from here the other engine
        // finds the same first match without giving back again and again.
        if (budget.spent) return vm_find(ts, list, 0, dir, at, false, 0, begin, finish, rec);
        s = at;
        if (!skip && (e0.closure() == PC_STAR || e0.closure() == PC_PLUS)) {
            // Every later start inside the run the leading closure took
            // would retry a subset of the places that just failed.
            for (Position t = s;;) {
                int c;
                Position next = t;
                if (!ts.next_char(next, dir, c) || !element_accepts(ts, e0, c)) break;
                s = t = next;
            }
        }
        step(ts, dir, s);
    }
}

std::string text_from(const TextStream& ts, Position p, long length) {
    std::string out;
    out.reserve(static_cast<size_t>(length));
    while (length > 0 && !ts.at_end(p)) {
        long room = p.line->used() - p.offset;
        if (room > 0) {
            long take = room < length ? room : length;
            out.append(p.line->text() + p.offset, static_cast<size_t>(take));
            length -= take;
            p.offset += static_cast<int32_t>(take);
            continue;
        }
        out += '\r';
        --length;
        p = {p.line->next(), 0};
    }
    return out;
}
