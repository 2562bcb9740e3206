// libFuzzer driver for the file reader and writer: random bytes are written
// as a file, read into a buffer and written back under another name, and
// saved over themselves after an edit that is taken back. Every line keeps
// its own line end, so the bytes must come back identical, whatever they are.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "command/loop.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "display/headless_terminal.hpp"
#include "display/terminal.hpp"
#include "files/files.hpp"

namespace {

bool isolate() {
    char dir[] = "/tmp/quorvex-fuzz-XXXXXX";
    if (!::mkdtemp(dir)) return false;
    ::setenv("HOME", dir, 1);
    return ::chdir(dir) == 0;
}

std::string slurp(const char* name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool isolated = isolate();
    if (!isolated) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream f("in", std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ::unlink("out");

    reset_editor_state();
    auto* terminal = new HeadlessTerminal(24, 80);
    term = terminal;
    char program[] = "quorvex";
    char* argv[] = {program, nullptr};
    if (start_editor(1, argv) == TRUE && read_into_buffer("in", false) == TRUE) {
        ed.current_buffer->flags |= BF_CHANGED;
        if (write_buffer("out", "w") != TRUE) std::abort();
        if (slurp("out") != bytes) std::abort();
        // Typed and taken back at the start, then saved over the file.
        if (line_insert(1, 'X') != TRUE || line_delete(-1, FALSE) != TRUE) std::abort();
        if (save_current_buffer() != TRUE) std::abort();
        if (slurp("in") != bytes) std::abort();
    }
    shutdown_editor();
    delete terminal;
    term = nullptr;
    reset_editor_state();
    return 0;
}
