// libFuzzer driver for the file reader and writer: random bytes are written
// as a file, read into a buffer and written back under another name. The
// bytes must come back identical but for the line-end rules: a CR LF pair, a
// lone CR and a lone LF each end a line; the lines are written back with CR LF
// when every line end of the file was CR LF (lone CRs aside), else with LF;
// a last line without a line end stays without one.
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
#include <vector>

#include "core/buffer.hpp"
#include "display/headless_terminal.hpp"
#include "display/terminal.hpp"
#include "files/files.hpp"
#include "input/editor.hpp"
#include "input/loop.hpp"

namespace {

bool isolate() {
    char dir[] = "/tmp/quorvex-fuzz-XXXXXX";
    if (!::mkdtemp(dir)) return false;
    ::setenv("HOME", dir, 1);
    return ::chdir(dir) == 0;
}

// What writing back must give, computed independently of the file layer.
std::string expected_round_trip(std::string_view in) {
    std::vector<std::string_view> lines;
    long crlf = 0, lf = 0;
    size_t start = 0, i = 0;
    bool final_end = true;
    while (i < in.size()) {
        char c = in[i];
        if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
            lines.push_back(in.substr(start, i - start));
            ++crlf;
            i += 2;
            start = i;
        } else if (c == '\r' || c == '\n') {
            lines.push_back(in.substr(start, i - start));
            if (c == '\n') ++lf;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < in.size()) {
        lines.push_back(in.substr(start));
        final_end = false;
    }
    std::string end = crlf > 0 && lf == 0 ? "\r\n" : "\n";
    std::string out;
    for (size_t k = 0; k < lines.size(); ++k) {
        out += lines[k];
        if (k + 1 < lines.size() || final_end) out += end;
    }
    return out;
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
        if (slurp("out") != expected_round_trip(bytes)) std::abort();
    }
    shutdown_editor();
    delete terminal;
    term = nullptr;
    reset_editor_state();
    return 0;
}
