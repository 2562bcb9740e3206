// The two-character filter for literal text inside lines, with KMP (or
// memmem) behind it for text the filter does not thin out.
#include "search/line_literal.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Starts tried between two looks at how well the filter pays, and (16 of
// them) between two looks at the keyboard inside one long line.
constexpr long CHUNK = 64 * 1024;
// Across lines the keyboard is looked at after about this many bytes (a
// line counting 16 more for its own cost), and at the first line.
constexpr long POLL_BYTES = 256 * 1024;

struct PollBudget {
    long left = 0;
    // True once the abort key was typed.
    bool spend(const TextStream& ts, long bytes) {
        left -= bytes + 16;
        if (left > 0) return false;
        left = POLL_BYTES;
        return ts.poll();
    }
};

// Rough frequency rank of bytes in text: the filter tests the literal's
// least common characters so that few starts get through.
int commonness(unsigned char c) {
    static const char order[] = " etaoinshrdlcumwfgypbvkjxqz";
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    const char* at = std::strchr(order, c);
    if (c && at) return 100 - static_cast<int>(at - order);
    if (c >= '0' && c <= '9') return 60;
    return 40;
}

inline size_t byte_at(const char* s, int i) {
    return static_cast<unsigned char>(s[i]);
}

} // namespace

LineLiteral::LineLiteral(std::string_view text, bool exact)
    : text_(text), exact_(exact), folds_(make_fold_table(exact)) {
    for (char c : text_) folded_ += static_cast<char>(folds_[static_cast<unsigned char>(c)]);
    choose_probes();
#if defined(__SSE2__)
    want1_ = _mm_set1_epi8(static_cast<char>(first_.want));
    alt1_ = _mm_set1_epi8(static_cast<char>(first_.alt));
    want2_ = _mm_set1_epi8(static_cast<char>(second_.want));
    alt2_ = _mm_set1_epi8(static_cast<char>(second_.alt));
#endif
}

#if defined(__SSE2__)
// Bit i set when both probes fit the start b + i.
unsigned LineLiteral::block_fits(const char* b) const {
    auto fits = [](const char* p, __m128i want, __m128i alt) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return _mm_or_si128(_mm_cmpeq_epi8(v, want), _mm_cmpeq_epi8(v, alt));
    };
    const __m128i both =
        _mm_and_si128(fits(b + first_.at, want1_, alt1_), fits(b + second_.at, want2_, alt2_));
    return static_cast<unsigned>(_mm_movemask_epi8(both));
}
#endif

// Fills in the bytes that fit the character at `at`.
void LineLiteral::set_probe(Probe& probe, int at) const {
    probe = Probe{};
    probe.at = at;
    const unsigned char f = static_cast<unsigned char>(folded_[static_cast<size_t>(at)]);
    const auto own = static_cast<unsigned char>(text_[static_cast<size_t>(at)]);
    probe.want = probe.alt = own;
    for (int c = 0; c < 256; ++c) {
        if (folds_[static_cast<size_t>(c)] != f) continue;
        probe.fits[static_cast<size_t>(c)] = true;
        if (c != own) probe.alt = static_cast<unsigned char>(c);
    }
}

void LineLiteral::choose_probes() {
    const int m = size();
    // How many bytes fold to each value: the vector test takes a character
    // with at most two (case tables can pair bytes freely).
    std::array<int, 256> folding_to{};
    for (unsigned char f : folds_) ++folding_to[f];
    auto two_bytes_at_most = [&](int i) {
        return folding_to[static_cast<unsigned char>(folded_[static_cast<size_t>(i)])] <= 2;
    };
    std::vector<int> ranked;
    for (int i = 0; i < m; ++i) ranked.push_back(i);
    std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
        return commonness(static_cast<unsigned char>(text_[static_cast<size_t>(a)])) <
               commonness(static_cast<unsigned char>(text_[static_cast<size_t>(b)]));
    });
    // The rarest character the vector test can take, then the rarest other
    // one, a different character if there is one: two places that both
    // fit by chance are far rarer than one.
    int one = -1, two = -1;
    for (int i : ranked) {
        if (!two_bytes_at_most(i)) continue;
        if (one < 0)
            one = i;
        else if (two < 0 ||
                 (folded_[static_cast<size_t>(two)] == folded_[static_cast<size_t>(one)] &&
                  folded_[static_cast<size_t>(i)] != folded_[static_cast<size_t>(one)]))
            two = i;
    }
    vector_ok_ = one >= 0 && (two >= 0 || m == 1);
    if (one < 0) one = ranked[0];
    if (two < 0) two = m > 1 ? ranked[ranked[0] == one ? 1 : 0] : one;
    set_probe(first_, one);
    set_probe(second_, two);
}

bool LineLiteral::equal_at(const char* s) {
    compared_ += size();
    if (exact_) return std::memcmp(s, text_.data(), text_.size()) == 0;
    for (size_t i = 0; i < folded_.size(); ++i)
        if (static_cast<char>(folds_[static_cast<unsigned char>(s[i])]) != folded_[i]) return false;
    return true;
}

bool LineLiteral::fits_at(const char* s) {
    return first_.fits[byte_at(s, first_.at)] && second_.fits[byte_at(s, second_.at)] &&
           equal_at(s);
}

void LineLiteral::account(long starts) {
    passed_ += starts;
    if (!dense_ && passed_ >= 4096 && compared_ > 4 * passed_) dense_ = true;
}

const char* LineLiteral::filter_forward(const char* lo, const char* last) {
    const long n = last - lo + 1;
#if defined(__SSE2__)
    if (vector_ok_ && n >= 16) {
        // A block of 16 starts reads up to the last start's probes, which
        // lie inside the line. The last block is moved back to end at the
        // last start, its starts already tried masked off, so that no start
        // is left to the byte-wise loop.
        for (long i = 0;; i += 16) {
            unsigned skip = 0;
            if (n - i < 16) {
                if (i == n) return nullptr;
                skip = static_cast<unsigned>(16 - (n - i));
                i = n - 16;
            }
            const char* b = lo + i;
            unsigned hits = block_fits(b) >> skip << skip;
            for (; hits; hits &= hits - 1) {
                const char* s = b + __builtin_ctz(hits);
                if (equal_at(s)) return s;
            }
            if (skip) return nullptr;
        }
    }
#endif
    for (long i = 0; i < n; ++i) {
        if (fits_at(lo + i)) return lo + i;
    }
    return nullptr;
}

const char* LineLiteral::filter_reverse(const char* lo, const char* last) {
    const long n = last - lo + 1;
#if defined(__SSE2__)
    if (vector_ok_ && n >= 16) {
        // From the top down; the lowest block is moved up to start at lo,
        // its starts already tried masked off.
        for (long top = n;; top -= 16) {
            unsigned keep = 0xffff;
            if (top < 16) {
                if (top == 0) return nullptr;
                keep = (1u << top) - 1;
                top = 16;
            }
            const char* b = lo + (top - 16);
            unsigned hits = block_fits(b) & keep;
            while (hits) {
                const int bit = 31 - __builtin_clz(hits);
                if (equal_at(b + bit)) return b + bit;
                hits &= ~(1u << bit);
            }
            if (keep != 0xffff) return nullptr;
        }
    }
#endif
    for (long i = n - 1; i >= 0; --i) {
        if (fits_at(lo + i)) return lo + i;
    }
    return nullptr;
}

const char* LineLiteral::dense_forward(const char* lo, const char* last) {
    const char* hi = last + size(); // the bytes the starts up to last reach
    if (exact_)
        return static_cast<const char*>(
            memmem(lo, static_cast<size_t>(hi - lo), text_.data(), text_.size()));
    if (!forward_kmp_) forward_kmp_ = std::make_unique<Kmp>(text_, folds_);
    return forward_kmp_->find(lo, hi);
}

const char* LineLiteral::dense_reverse(const char* lo, const char* last) {
    if (!reverse_kmp_)
        reverse_kmp_ = std::make_unique<Kmp>(std::string(text_.rbegin(), text_.rend()), folds_);
    return reverse_kmp_->rfind(lo, last + size());
}

const char* LineLiteral::find(const TextStream& ts, const char* lo, const char* last) {
    for (long chunks = 0; lo <= last; ++chunks) {
        if (chunks > 0 && chunks % 16 == 0 && ts.poll()) return nullptr;
        const char* end = last - lo >= CHUNK ? lo + (CHUNK - 1) : last;
        if (const char* s = dense_ ? dense_forward(lo, end) : filter_forward(lo, end)) return s;
        account(end - lo + 1);
        lo = end + 1;
    }
    return nullptr;
}

const char* LineLiteral::rfind(const TextStream& ts, const char* lo, const char* last) {
    for (long chunks = 0;; ++chunks) {
        if (chunks > 0 && chunks % 16 == 0 && ts.poll()) return nullptr;
        const char* begin = last - lo >= CHUNK ? last - (CHUNK - 1) : lo;
        if (const char* s = dense_ ? dense_reverse(begin, last) : filter_reverse(begin, last))
            return s;
        account(last - begin + 1);
        if (begin == lo) return nullptr;
        last = begin - 1;
    }
}

bool line_scan_forward(const TextStream& ts, LineLiteral& lit, Position p, Position& at,
                       Position& after) {
    const int32_t m = lit.size();
    PollBudget budget;
    for (; p.line != ts.header; p = {p.line->next(), 0}) {
        const int32_t used = p.line->used();
        if (budget.spend(ts, used - p.offset)) return false;
        if (used - p.offset < m) continue;
        const char* text = p.line->text();
        if (const char* s = lit.find(ts, text + p.offset, text + (used - m))) {
            at = {p.line, static_cast<int32_t>(s - text)};
            after = {p.line, at.offset + m};
            return true;
        }
        if (ts.aborted) return false;
    }
    return false;
}

bool line_scan_reverse(const TextStream& ts, LineLiteral& lit, Position p, Position& at,
                       Position& after) {
    const int32_t m = lit.size();
    PollBudget budget;
    for (;;) {
        if (budget.spend(ts, p.offset)) return false;
        if (p.offset >= m) {
            const char* text = p.line->text();
            if (const char* s = lit.rfind(ts, text, text + (p.offset - m))) {
                after = {p.line, static_cast<int32_t>(s - text)};
                at = {p.line, after.offset + m};
                return true;
            }
            if (ts.aborted) return false;
        }
        if (p.line->prev() == ts.header) return false;
        p = {p.line->prev(), p.line->prev()->used()};
    }
}
