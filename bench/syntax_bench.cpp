// Cost of highlighting: one key typed in the middle of a 50,000-line C file
// and the display update after it, with $syntax on and off; and opening a
// 5 MB C file up to its first drawn screen, on and off. The figure to watch
// is the ratio of each pair.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "command/loop.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "display/headless_terminal.hpp"
#include "display/update.hpp"
#include "display/window.hpp"
#include "syntax/grammar_table.hpp"
#include "syntax/syntax.hpp"

#if QUORVEX_HAVE_SYNTAX
#include <tree_sitter/api.h>
#endif

namespace {

std::string c_line(int i) {
    switch (i % 5) {
    case 0:
        return "static int f" + std::to_string(i) + "(const char *s, int n) {";
    case 1:
        return "    /* count the bytes of s that are blanks */";
    case 2:
        return "    for (int k = 0; k < n; k++) if (s[k] == ' ') return k + " + std::to_string(i) +
               ";";
    case 3:
        return "    return printf(\"%d %s\\n\", n, \"done\");";
    default:
        return "}";
    }
}

struct CEditor {
    HeadlessTerminal headless{50, 120};
    CEditor(int lines, bool on) {
        reset_editor_state();
        term = &headless;
        char name[] = "quorvex";
        char* argv[] = {name, nullptr};
        start_editor(1, argv);
        set_syntax_enabled(on);
        for (int i = 0; i < lines; ++i) buffer_append_line(ed.current_buffer, c_line(i));
        set_buffer_file_type(ed.current_buffer, "c");
        Window* wp = ed.current_window;
        Line* lp = ed.current_buffer->first_line();
        for (int i = 0; i < lines / 2 + 2; ++i) lp = lp->next(); // a comment line
        wp->dot = {lp, 20};
        wp->flags |= UPD_FORCE | UPD_MODE;
        update_display(true);
        while (syntax_idle_work()) update_display(true);
    }
    ~CEditor() {
        shutdown_editor();
        term = nullptr;
        reset_editor_state();
    }
};

void key_in_middle(benchmark::State& state) {
    CEditor e(50000, state.range(0) != 0);
    for (auto _ : state) {
        line_insert(1, 'x');
        update_display(true);
        line_delete(-1, FALSE);
        update_display(true);
    }
    state.SetItemsProcessed(2 * state.iterations()); // keys
}
BENCHMARK(key_in_middle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same keys, each followed by the reparse the editor does while no key
// waits and the redisplay after it: the whole work of a key, not only the
// time until its screen.
void key_in_middle_and_idle(benchmark::State& state) {
    CEditor e(50000, state.range(0) != 0);
    for (auto _ : state) {
        line_insert(1, 'x');
        update_display(true);
        while (syntax_idle_work()) update_display(true);
        line_delete(-1, FALSE);
        update_display(true);
        while (syntax_idle_work()) update_display(true);
    }
    state.SetItemsProcessed(2 * state.iterations()); // keys
}
BENCHMARK(key_in_middle_and_idle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#if QUORVEX_HAVE_SYNTAX
// The runtime alone: a reparse after a one-byte edit in the middle of the
// same 50,000 lines (10,000 functions), the work the idle time does for a
// key. It stays small only while the reparse reuses the nodes of the long
// list of functions (third_party/tree-sitter-runtime.patch).
void reparse_after_edit(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 50000; ++i) text += c_line(i) + "\n";
    size_t at = 0;
    for (int row = 0; row < 25002; ++row) at = text.find('\n', at) + 1;
    const uint32_t row = 25002, byte = static_cast<uint32_t>(at + 20);
    const GrammarEntry* c = built_in_grammars;
    while (c->name && std::string(c->name) != "c") ++c;
    if (!c->name) {
        state.SkipWithError("built without the C grammar");
        return;
    }
    TSParser* parser = ts_parser_new();
    ts_parser_set_language(parser, c->language());
    auto length = [&] { return static_cast<uint32_t>(text.size()); };
    TSTree* tree = ts_parser_parse_string(parser, nullptr, text.data(), length());
    auto reparse = [&](TSInputEdit e) {
        ts_tree_edit(tree, &e);
        TSTree* fresh = ts_parser_parse_string(parser, tree, text.data(), length());
        ts_tree_delete(tree);
        tree = fresh;
    };
    for (auto _ : state) {
        text.insert(byte, 1, 'x');
        reparse({byte, byte, byte + 1, {row, 20}, {row, 20}, {row, 21}});
        text.erase(byte, 1);
        reparse({byte, byte + 1, byte, {row, 20}, {row, 21}, {row, 20}});
    }
    ts_tree_delete(tree);
    ts_parser_delete(parser);
    state.SetItemsProcessed(2 * state.iterations()); // reparses
}
BENCHMARK(reparse_after_edit)->Unit(benchmark::kMicrosecond);
#endif

// A file of 5 MB of C (or of 50,000 lines) opened and drawn up to its
// first screen (the parse of the whole text runs in idle time, which is
// not counted here). The C query is compiled once for all iterations; the
// real start, which compiles it beside the reading of the file, is timed
// by bench/syntax_peers.
const std::string& c_file(int lines) {
    static std::string paths[2];
    std::string& path = paths[lines == 50000 ? 0 : 1];
    if (path.empty()) {
        path = "/tmp/quorvex-syntax-bench-" + std::to_string(lines) + ".c";
        std::FILE* f = std::fopen(path.c_str(), "w");
        for (int i = 0; i < lines; ++i) std::fprintf(f, "%s\n", c_line(i).c_str());
        std::fclose(f);
    }
    return path;
}

void open_first_screen(benchmark::State& state) {
    const std::string& path = c_file(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        HeadlessTerminal headless{24, 80};
        reset_editor_state();
        term = &headless;
        set_syntax_enabled(state.range(0) != 0);
        auto start = std::chrono::steady_clock::now();
        char name[] = "quorvex";
        std::string file = path;
        char* argv[] = {name, file.data(), nullptr};
        start_editor(2, argv);
        update_display(true);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        shutdown_editor();
        term = nullptr;
        reset_editor_state();
    }
}
BENCHMARK(open_first_screen)
    ->ArgsProduct({{0, 1}, {50000, 5 * 1024 * 1024 / 45}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
