// Typing cost against buffer size: a character typed at the start and at
// the end of a 1,000,000-line buffer, and a line break there, each with its
// undo entry. The line number the entry needs comes from the buffer's
// cached line, so both ends must cost the same.
#include <benchmark/benchmark.h>

#include <string>

#include "command/loop.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "core/undo.hpp"
#include "display/headless_terminal.hpp"
#include "display/terminal.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"

namespace {

constexpr int LINES = 1000000;

// A fresh editor whose current buffer holds LINES short lines.
class BigBuffer {
  public:
    BigBuffer() {
        reset_editor_state();
        terminal_ = new HeadlessTerminal(24, 80);
        term = terminal_;
        char name[] = "quorvex";
        char* argv[] = {name, nullptr};
        start_editor(1, argv);
        Buffer* bp = ed.current_buffer;
        for (int i = 0; i < LINES; ++i)
            buffer_append_line(bp, "line of some text " + std::to_string(i));
        ed.current_window->top_line = bp->first_line();
    }
    ~BigBuffer() {
        shutdown_editor();
        delete terminal_;
        term = nullptr;
        reset_editor_state();
    }
    // The log of a long run would grow to gigabytes; dropping it now and
    // then keeps memory flat and costs nothing per key.
    void trim_log(long iteration) {
        if ((iteration & 4095) == 0) clear_undo(ed.current_buffer);
    }
    void put_point(bool at_end) {
        Window* wp = ed.current_window;
        Buffer* bp = ed.current_buffer;
        wp->dot = {at_end ? bp->header_line->prev() : bp->first_line(), 0};
    }

  private:
    HeadlessTerminal* terminal_;
};

// One typed character and its deletion, both logged, as a command does.
void BM_TypeCharacter(benchmark::State& state) {
    BigBuffer editor;
    editor.put_point(state.range(0) != 0);
    long i = 0;
    for (auto _ : state) {
        editor.trim_log(++i);
        record_undo(UNDO_CMND, 1, 0);
        line_insert(1, 'x');
        record_undo(UNDO_CMND, 1, 0);
        line_delete(-1, FALSE);
    }
    state.SetLabel(state.range(0) ? "end of buffer" : "start of buffer");
}
BENCHMARK(BM_TypeCharacter)->Arg(0)->Arg(1);

// A line break typed and joined again, both logged.
void BM_TypeLineBreak(benchmark::State& state) {
    BigBuffer editor;
    editor.put_point(state.range(0) != 0);
    long i = 0;
    for (auto _ : state) {
        editor.trim_log(++i);
        record_undo(UNDO_CMND, 1, 0);
        line_newline();
        record_undo(UNDO_CMND, 1, 0);
        line_delete(-1, FALSE);
    }
    state.SetLabel(state.range(0) ? "end of buffer" : "start of buffer");
}
BENCHMARK(BM_TypeLineBreak)->Arg(0)->Arg(1);

// A typed run of 16 characters, then undo replaying its one entry.
void BM_TypeRunAndUndo(benchmark::State& state) {
    BigBuffer editor;
    editor.put_point(state.range(0) != 0);
    for (auto _ : state) {
        record_undo(UNDO_CMND, 1, 0);
        for (int i = 0; i < 16; ++i) line_insert(1, 'x');
        record_undo(UNDO_CMND, 1, 0);
        undo(FALSE, 1);
    }
    state.SetLabel(state.range(0) ? "end of buffer" : "start of buffer");
}
BENCHMARK(BM_TypeRunAndUndo)->Arg(0)->Arg(1);

} // namespace
