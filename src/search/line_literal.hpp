// Literal text without a line end, which can only lie inside one line.
// Two of its rarest characters (by both cases when case does not matter)
// are tested sixteen starts at a time, and only the starts where both fit
// are compared in full: a pass over the text at close to memory speed,
// with no call per line and no per-byte folding. Text where the filter
// lets through too much (a run of a's for "aaab") is searched with KMP,
// or memmem when case matters, so every scan stays linear.
#pragma once
#include <memory>
#include <string_view>

#include "search/kmp.hpp"
#include "search/pattern.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class LineLiteral {
  public:
    // text in text order, 1..SKIP_MAX bytes without a line end.
    LineLiteral(std::string_view text, bool exact);
    int size() const { return static_cast<int>(text_.size()); }
    // The first start in [lo, last] (both inclusive) where the text lies,
    // or nullptr; ts.aborted tells a scan stopped by the abort key.
    const char* find(const TextStream& ts, const char* lo, const char* last);
    // The last such start, looking from last down to lo.
    const char* rfind(const TextStream& ts, const char* lo, const char* last);

  private:
    // A character of the text and the bytes that fit it: `want` or `alt`
    // (the same byte when it has no other case).
    struct Probe {
        int at = 0;
        unsigned char want = 0, alt = 0;
        std::array<bool, 256> fits{};
    };
    void set_probe(Probe& probe, int at) const;
    void choose_probes();
    bool equal_at(const char* s);
    bool fits_at(const char* s); // byte-wise: both probes, then the whole text
    const char* filter_forward(const char* lo, const char* last);
    const char* filter_reverse(const char* lo, const char* last);
    const char* dense_forward(const char* lo, const char* last);
    const char* dense_reverse(const char* lo, const char* last);
    void account(long starts);
#if defined(__SSE2__)
    unsigned block_fits(const char* b) const;
    __m128i want1_, alt1_, want2_, alt2_; // the probes' bytes, in every lane
#endif

    std::string_view text_;
    bool exact_;
    FoldTable folds_;
    std::string folded_; // the text through folds_
    Probe first_, second_;
    bool vector_ok_ = false; // both probes fit the two-byte test
    // Full comparisons made against starts passed: past a bound the filter
    // is not paying, and the rest goes to KMP (made then).
    long compared_ = 0, passed_ = 0;
    bool dense_ = false;
    std::unique_ptr<Kmp> forward_kmp_, reverse_kmp_;
};

// Forward, `at` is the first match's start and `after` its end; in reverse
// `at` is the text-order end and `after` the text-order start.
bool line_scan_forward(const TextStream& ts, LineLiteral& lit, Position p, Position& at,
                       Position& after);
bool line_scan_reverse(const TextStream& ts, LineLiteral& lit, Position p, Position& at,
                       Position& after);
