// Micro benchmarks of the search engine on a ~16 MB corpus of varied text
// held in a bare line ring: the skip scan for an absent word (both
// directions, both case modes) and the MAGIC matcher on a class closure.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "search/pattern.hpp"
#include "support/line_ring.hpp"

namespace {

const std::string& corpus() {
    static const std::string text = [] {
        static const char* words[] = {"alpha",  "beta",   "gamma",  "delta",  "epsilon",
                                      "editor", "buffer", "window", "search", "pattern",
                                      "line",   "the",    "of",     "and",    "to"};
        std::mt19937 rng(42);
        std::string t;
        for (int line = 0; line < 160000; ++line) {
            int n = 5 + static_cast<int>(rng() % 15);
            for (int w = 0; w < n; ++w) {
                if (w) t += ' ';
                t += words[rng() % 15];
            }
            if (line % 1000 == 7) t += " needle";
            t += '\n';
        }
        return t;
    }();
    return text;
}

void report_bytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(corpus().size()));
}

void BM_SkipScanAbsent(benchmark::State& state) {
    LineRing ring(corpus());
    TextStream ts{ring.header(), state.range(0) != 0};
    const Direction dir = state.range(1) ? REVERSE : FORWARD;
    SkipTable t;
    build_skip_table(t, dir == FORWARD ? "zyxwvut" : "tuvwxyz");
    Position from = dir == FORWARD ? Position{ring.first(), 0} : Position{ring.header(), 0};
    for (auto _ : state) {
        Position at, after;
        benchmark::DoNotOptimize(skip_scan(ts, t, dir, from, at, after));
    }
    report_bytes(state);
}
BENCHMARK(BM_SkipScanAbsent)
    ->ArgNames({"exact", "reverse"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1});

// Walks every match of a word on about one line in a thousand.
void BM_SkipScanAllMatches(benchmark::State& state) {
    LineRing ring(corpus());
    TextStream ts{ring.header(), false};
    SkipTable t;
    build_skip_table(t, "needle");
    for (auto _ : state) {
        Position p{ring.first(), 0}, at, after;
        int found = 0;
        while (skip_scan(ts, t, FORWARD, p, at, after)) {
            ++found;
            p = after;
        }
        benchmark::DoNotOptimize(found);
    }
    report_bytes(state);
}
BENCHMARK(BM_SkipScanAllMatches);

// A pattern with no literal start: every position is tried, and the class
// closure runs to the end of each word.
void BM_MagicClassClosure(benchmark::State& state) {
    LineRing ring(corpus());
    TextStream ts{ring.header(), false};
    CompiledPattern cp;
    compile_pattern("[q-z]+k", cp);
    for (auto _ : state) {
        Position begin, finish;
        MatchRecord rec;
        benchmark::DoNotOptimize(find_next_match(ts, cp.forward, FORWARD, Position{ring.first(), 0},
                                                 begin, finish, rec));
    }
    report_bytes(state);
}
BENCHMARK(BM_MagicClassClosure)->Unit(benchmark::kMillisecond);

} // namespace
