// Cost of the display update after a one-character insert: CPU time of
// update_display on a 200 by 60 screen, and what reaches the terminal per
// keystroke (counted through a counting terminal).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <tuple>

#include "command/loop.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "display/headless_terminal.hpp"
#include "display/update.hpp"
#include "display/window.hpp"
#include "search/search.hpp"
#include "support/counting_terminal.hpp"

namespace {

// Settings a benchmark wants, applied once the editor has started.
void (*after_start)() = nullptr;

struct BenchEditor {
    HeadlessTerminal headless{60, 200};
    BenchEditor(int lines, int32_t line_bytes) {
        reset_editor_state();
        term = &headless;
        char name[] = "quorvex";
        char* argv[] = {name, nullptr};
        start_editor(1, argv);
        if (after_start) after_start();
        std::string text(static_cast<size_t>(line_bytes), 'a');
        for (int i = 0; i < lines; ++i) buffer_append_line(ed.current_buffer, text);
        Window* wp = ed.current_window;
        wp->top_line = ed.current_buffer->first_line();
        // The point in the middle of the window, 40 columns in.
        Line* lp = wp->top_line;
        for (int i = 0; i < 28 && lp->next() != ed.current_buffer->header_line; ++i)
            lp = lp->next();
        wp->dot = {lp, line_bytes < 40 ? line_bytes : 40};
        wp->flags |= UPD_HARD | UPD_MODE;
        update_display(true);
        line_insert(1, 'x'); // the first change also redraws the mode line
        update_display(true);
    }
    ~BenchEditor() {
        shutdown_editor();
        term = nullptr;
        reset_editor_state();
    }
};

// Updates the display untimed and uncounted (undoing a benchmark's own
// change, which is no keystroke of interest).
void quiet_update(CountingTerminal& c) {
    auto counts = std::tie(c.chars, c.moves, c.erases, c.colour_changes, c.reverse_changes);
    const std::tuple<long, long, long, long, long> saved = counts;
    update_display(true);
    counts = saved;
}

// One keystroke: a character typed at the point, then the update.
double timed_keystroke() {
    line_insert(1, 'x');
    auto start = std::chrono::steady_clock::now();
    update_display(false);
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

void report(benchmark::State& state, const CountingTerminal& c, long keys) {
    double k = static_cast<double>(keys);
    state.counters["bytes_per_key"] = static_cast<double>(c.bytes()) / k;
    state.counters["chars_per_key"] = static_cast<double>(c.chars) / k;
    state.counters["moves_per_key"] = static_cast<double>(c.moves) / k;
}

// Typing at the end of a line; every 100 characters the typed text is
// taken away again (untimed) so the point stays in view.
void BM_TypeAtEndOfLine(benchmark::State& state) {
    BenchEditor editor(200, 40);
    CountingScope scope;
    long keys = 0;
    for (auto _ : state) {
        state.SetIterationTime(timed_keystroke());
        if (++keys % 100 == 0) {
            ed.current_window->dot.offset -= 100;
            line_delete(100, FALSE);
            quiet_update(scope.counter);
        }
    }
    report(state, scope.counter, keys);
}

// Typing at the end of the only line, the typed text taken away again every
// 100 characters as above: an empty line, and a 50 MB line whose end is in
// view (the window scrolled sideways), which must cost the same per key.
void type_at_end_of_only_line(benchmark::State& state, int32_t line_bytes) {
    BenchEditor editor(1, line_bytes);
    Window* wp = ed.current_window;
    wp->dot.offset = wp->dot.line->used();
    wp->flags |= UPD_HARD | UPD_MODE;
    update_display(true);
    CountingScope scope;
    long keys = 0;
    for (auto _ : state) {
        state.SetIterationTime(timed_keystroke());
        if (++keys % 100 == 0) {
            wp->dot.offset -= 100;
            line_delete(100, FALSE);
            quiet_update(scope.counter);
        }
    }
    report(state, scope.counter, keys);
}

void BM_TypeInEmptyLine(benchmark::State& state) {
    type_at_end_of_only_line(state, 0);
}
void BM_TypeAtEndOfHugeLine(benchmark::State& state) {
    type_at_end_of_only_line(state, 50 * 1000 * 1000);
}

// Typing in the middle of a line: the rest of the row shifts right. The
// typed character is deleted again untimed.
void type_in_middle(benchmark::State& state, int lines, int32_t line_bytes) {
    BenchEditor editor(lines, line_bytes);
    CountingScope scope;
    long keys = 0;
    for (auto _ : state) {
        state.SetIterationTime(timed_keystroke());
        ++keys;
        --ed.current_window->dot.offset;
        line_delete(1, FALSE);
        quiet_update(scope.counter);
    }
    report(state, scope.counter, keys);
}

void BM_TypeInMiddleOfLine(benchmark::State& state) {
    type_in_middle(state, 200, 120);
}
// One 50 MB line in view: a keystroke must not walk the whole line.
void BM_TypeInHugeLine(benchmark::State& state) {
    type_in_middle(state, 1, 50 * 1000 * 1000);
}

// The same keystrokes with the display additions switched on: line
// numbers, visible matches of a pattern found on every row, soft wrap.
void with_setting(benchmark::State& state, void (*run)(benchmark::State&), void (*setup)()) {
    after_start = setup;
    run(state);
    after_start = nullptr;
}
void BM_TypeAtEndOfLineLineNumbers(benchmark::State& state) {
    with_setting(state, BM_TypeAtEndOfLine, [] { settings.linenums = true; });
}
void BM_TypeAtEndOfLineMatches(benchmark::State& state) {
    with_setting(state, BM_TypeAtEndOfLine, [] {
        // A pattern on every shown row, kept visible as after a search.
        settings.hlsearch = true;
        set_search_pattern("aaa");
        ed.this_command_flags |= CF_MATCHES;
    });
}
void BM_TypeAtEndOfLineSoftWrap(benchmark::State& state) {
    with_setting(state, BM_TypeAtEndOfLine, [] { settings.softwrap = true; });
}
void BM_TypeInHugeLineSoftWrap(benchmark::State& state) {
    with_setting(state, BM_TypeInHugeLine, [] { settings.softwrap = true; });
}

} // namespace

// Only the update is timed, so the iteration counts are fixed.
BENCHMARK(BM_TypeAtEndOfLine)->UseManualTime()->Iterations(100000);
BENCHMARK(BM_TypeInMiddleOfLine)->UseManualTime()->Iterations(100000);
BENCHMARK(BM_TypeInHugeLine)->UseManualTime()->Iterations(200);
BENCHMARK(BM_TypeInEmptyLine)->UseManualTime()->Iterations(10000);
BENCHMARK(BM_TypeAtEndOfHugeLine)->UseManualTime()->Iterations(20000);
BENCHMARK(BM_TypeAtEndOfLineLineNumbers)->UseManualTime()->Iterations(100000);
BENCHMARK(BM_TypeAtEndOfLineMatches)->UseManualTime()->Iterations(100000);
BENCHMARK(BM_TypeAtEndOfLineSoftWrap)->UseManualTime()->Iterations(100000);
BENCHMARK(BM_TypeInHugeLineSoftWrap)->UseManualTime()->Iterations(50);
