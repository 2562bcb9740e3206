// libFuzzer driver: arbitrary bytes as batch mode's keyboard, through the
// batch input translation, into a fresh editor. The editor runs in
// restricted mode (no file written but its own, no program run) in an empty
// home and working directory, and leaves at the end of the input as batch
// mode does. A huge numeric argument runs a command that many times, which
// legitimately takes long (each step is real work): inputs asking for more
// than 9999 repetitions are skipped.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "command/loop.hpp"
#include "core/editor.hpp"
#include "display/headless_terminal.hpp"
#include "display/terminal.hpp"
#include "input/batch_input.hpp"

namespace {
bool isolate() {
    char dir[] = "/tmp/quorvex-fuzz-XXXXXX";
    if (!::mkdtemp(dir)) return false;
    ::setenv("HOME", dir, 1);
    ::setenv("PATH", "", 1);
    return ::chdir(dir) == 0;
}
// Whether the keys ask for a numeric argument above 9999: ESC and more than
// four digits, or more than three ^U (each multiplies by four) or ^U and more
// than four digits.
bool asks_for_huge_count(const uint8_t* data, size_t size) {
    int digits = 0, repeats = 0;
    bool counting = false;
    for (size_t i = 0; i < size; ++i) {
        uint8_t c = data[i];
        if (c == 0x1b || c == 0x15) {
            counting = true;
            digits = 0;
            repeats = c == 0x15 ? repeats + 1 : 0;
        } else if (counting && ((c >= '0' && c <= '9') || c == '-')) {
            ++digits;
        } else {
            counting = false;
            repeats = 0;
        }
        if (digits > 4 || repeats > 3) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool isolated = isolate();
    if (!isolated || asks_for_huge_count(data, size)) return 0;
    reset_editor_state();
    auto* terminal = new HeadlessTerminal(24, 80);
    term = terminal;
    BatchInput input(-1);
    std::string keys;
    input.translate({reinterpret_cast<const char*>(data), size}, true, keys);
    terminal->feed(keys);
    ed.batch_mode = true;
    char program[] = "quorvex", restricted[] = "-r";
    char* argv[] = {program, restricted, nullptr};
    if (start_editor(2, argv) == TRUE) run_editor();
    shutdown_editor();
    delete terminal;
    term = nullptr;
    reset_editor_state();
    return 0;
}
