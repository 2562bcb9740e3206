// Fuzz target for the pattern compiler and matcher: random MAGIC patterns
// against random text, searched forward from the start and backward from
// the end, with every match checked against the text it claims to cover.
// The plain skip scan is checked against a naive search of the same bytes.
//
// Build by hand (from the repository root):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc -Itests \
//     tests/fuzz/pattern_fuzz.cpp $(ls src/*/*.cpp) -o pattern_fuzz
// Run: ./pattern_fuzz -max_total_time=600 -max_len=2048
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/headless_terminal.hpp"
#include "search/pattern.hpp"
#include "support/line_ring.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The stream as the matcher sees it: each line followed by CR.
std::string stream_of(const LineRing& ring) {
    std::string s;
    for (Line* lp = ring.first(); lp != ring.header(); lp = lp->next()) {
        s.append(lp->text(), static_cast<size_t>(lp->used()));
        s += '\r';
    }
    return s;
}

long index_of(const LineRing& ring, Position p) {
    long i = 0;
    for (Line* lp = ring.first(); lp != p.line; lp = lp->next()) {
        if (lp == ring.header()) std::abort();
        i += lp->used() + 1;
    }
    return i + p.offset;
}

void walk(const TextStream& ts, const LineRing& ring, const CompiledPattern& cp, Direction dir) {
    const std::string stream = stream_of(ring);
    Position p = dir == FORWARD ? Position{ring.first(), 0} : Position{ring.header(), 0};
    Position begin, finish;
    MatchRecord rec;
    for (int n = 0; n <= static_cast<int>(stream.size()) + 1; ++n) {
        if (!find_next_match(ts, dir == FORWARD ? cp.forward : cp.reverse, dir, p, begin, finish,
                             rec))
            return;
        long start = index_of(ring, rec.start);
        check(rec.length >= 0 && start + rec.length <= static_cast<long>(stream.size()));
        check(text_from(ts, rec.start, rec.length) ==
              stream.substr(static_cast<size_t>(start), static_cast<size_t>(rec.length)));
        for (int g = 1; g <= cp.group_count; ++g) {
            long gs = index_of(ring, rec.group_start[g]);
            check(gs >= start && gs + rec.group_length(g) <= start + rec.length);
        }
        // Progress: on past a non-empty match, one character on after an empty one.
        Position next = rec.length > 0 ? finish : begin;
        if (rec.length == 0 && !(dir == FORWARD ? ts.step_forward(next) : ts.step_back(next)))
            return;
        p = next;
    }
    std::abort(); // the walk did not make progress
}

void check_skip_scan(const TextStream& ts, const LineRing& ring, const std::string& pat) {
    if (pat.empty() || ts.exact == false) return; // case folding is covered by the unit tests
    std::string stream = stream_of(ring);
    SkipTable t;
    build_skip_table(t, pat);
    Position at, after;
    size_t want = stream.find(pat);
    bool got = skip_scan(ts, t, FORWARD, Position{ring.first(), 0}, at, after);
    check(got == (want != std::string::npos));
    if (got) check(index_of(ring, at) == static_cast<long>(want));
    SkipTable r;
    build_skip_table(r, std::string(pat.rbegin(), pat.rend()));
    want = stream.rfind(pat);
    got = skip_scan(ts, r, REVERSE, Position{ring.header(), 0}, at, after);
    check(got == (want != std::string::npos));
    if (got) check(index_of(ring, after) == static_cast<long>(want));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HeadlessTerminal* screen = [] {
        auto* t = new HeadlessTerminal(24, 80);
        term = t;
        return t;
    }();
    (void)screen;
    if (size < 2) return 0;
    const bool exact = data[0] & 1;
    size_t plen = data[1] % 24;
    if (plen > size - 2) plen = size - 2;
    std::string pattern(reinterpret_cast<const char*>(data + 2), plen);
    std::string text(reinterpret_cast<const char*>(data + 2 + plen), size - 2 - plen);
    for (char& c : pattern)
        if (c == '\n') c = '\r';
    for (char& c : text)
        if (c == '\r') c = '\n';
    LineRing ring(text);
    TextStream ts{ring.header(), exact};
    CompiledPattern cp;
    if (compile_pattern(pattern, cp)) {
        walk(ts, ring, cp, FORWARD);
        walk(ts, ring, cp, REVERSE);
    }
    check_skip_scan(ts, ring, pattern);
    return 0;
}
