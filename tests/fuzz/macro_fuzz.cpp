// libFuzzer driver: runs arbitrary macro text through the buffer
// interpreter of a fresh editor. The editor starts in restricted mode (no
// file is written and no program is run) in an empty home and working
// directory, with no keyboard input (every key read gets the abort key),
// and a bound on the lines a run may execute so that loops end.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "command/loop.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/headless_terminal.hpp"
#include "display/terminal.hpp"
#include "macro/exec_state.hpp"
#include "macro/macro.hpp"

namespace {
bool isolate() {
    char dir[] = "/tmp/quorvex-fuzz-XXXXXX";
    if (!::mkdtemp(dir)) return false;
    ::setenv("HOME", dir, 1);
    ::setenv("PATH", "", 1);
    return ::chdir(dir) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool isolated = isolate();
    if (!isolated) return 0;
    reset_editor_state();
    auto* terminal = new HeadlessTerminal(24, 80);
    term = terminal;
    char program[] = "quorvex", restricted[] = "-r";
    char* argv[] = {program, restricted, nullptr};
    if (start_editor(2, argv) == TRUE) {
        mac.line_budget = 5000;
        Buffer* bp = find_buffer("[fuzz]", true, BF_INVISIBLE);
        std::string_view text(reinterpret_cast<const char*>(data), size);
        for (size_t start = 0; bp && start <= text.size();) {
            size_t nl = text.find('\n', start);
            if (nl == std::string_view::npos) nl = text.size();
            buffer_append_line(bp, text.substr(start, nl - start));
            start = nl + 1;
        }
        if (bp) execute_buffer_lines(bp);
    }
    shutdown_editor();
    delete terminal;
    term = nullptr;
    reset_editor_state();
    return 0;
}
