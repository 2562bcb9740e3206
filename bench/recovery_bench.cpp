// What writing a recovery file costs a keystroke: a 10 MB changed buffer is
// copied by the idle work in pieces, as the terminal runs them between
// keys. Each piece (and the final rename) must stay well under 5 ms; the
// counters report the longest piece and how many pieces a copy takes.
// QUORVEX_BENCH_DIR picks the directory written to (default: the current one).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "command/loop.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "display/headless_terminal.hpp"
#include "display/terminal.hpp"
#include "files/recovery.hpp"

namespace {

constexpr int LINES = 200000; // of 52 bytes: 10.4 MB

// What the piece itself costs, apart from waiting for a busy machine.
double thread_cpu_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

bool no_key() {
    return false;
}

void BM_RecoveryCopyOf10MB(benchmark::State& state) {
    reset_editor_state();
    auto* terminal = new HeadlessTerminal(24, 80);
    term = terminal;
    char name[] = "quorvex";
    char* argv[] = {name, nullptr};
    start_editor(1, argv);
    Buffer* bp = ed.current_buffer;
    std::string line(51, 'x');
    for (int i = 0; i < LINES; ++i) buffer_append_line(bp, line);
    const char* dir = std::getenv("QUORVEX_BENCH_DIR");
    bp->file_name = std::string(dir ? dir : ".") + "/recovery-bench.txt";
    bp->flags |= BF_CHANGED;
    double longest = 0, longest_cpu = 0;
    long pieces = 0;
    std::vector<double> walls;
    for (auto _ : state) {
        // 300 commands that each changed the text: a copy is due at once.
        for (int i = 0; i < RECOVER_CHANGES; ++i) {
            buffer_append_line(bp, "one more");
            note_text_change();
            recovery_between_commands(monotonic_ms());
        }
        auto piece = [&] {
            auto t0 = std::chrono::steady_clock::now();
            double c0 = thread_cpu_ms();
            recovery_run(monotonic_ms(), no_key);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            longest = std::max(longest, ms);
            longest_cpu = std::max(longest_cpu, thread_cpu_ms() - c0);
            walls.push_back(ms);
            ++pieces;
        };
        while (recovery_due_ms(monotonic_ms()) == 0) piece();
        // The copy it replaced is freed a few seconds later, also in pieces.
        state.PauseTiming();
        while (recovery_due_ms(monotonic_ms()) > 0) usleep(100000);
        state.ResumeTiming();
        while (recovery_due_ms(monotonic_ms()) == 0) piece();
    }
    std::sort(walls.begin(), walls.end());
    state.counters["longest_piece_ms"] = longest;
    state.counters["p99_piece_ms"] = walls.empty() ? 0 : walls[walls.size() * 99 / 100];
    state.counters["longest_piece_cpu_ms"] = longest_cpu;
    state.counters["pieces_per_copy"] =
        static_cast<double>(pieces) / static_cast<double>(state.iterations());
    ::unlink(recovery_file_name(bp->file_name).c_str());
    shutdown_editor();
    delete terminal;
    term = nullptr;
    reset_editor_state();
}
BENCHMARK(BM_RecoveryCopyOf10MB)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
