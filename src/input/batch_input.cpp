#include "input/batch_input.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The flag bytes' bits (the key flags' high byte); alt is 0x40.
constexpr unsigned char CTRL = 0x01, META = 0x02, CTLX = 0x04, FNKEY = 0x08, MOUSE = 0x10,
                        SHIFT = 0x20;

// The escape of a lone NUL: the ^@ key, as the terminal decoder writes it.
void put_control_space(std::string& out) {
    out += '\0';
    out += static_cast<char>(CTRL);
    out += '@';
}

} // namespace

int escape_tail_length(unsigned char b) {
    if (b == 0 || (b & 0x80)) return 0;
    if (b & MOUSE) {
        // A mouse event carries shift, control and alt, nothing else.
        return (b & (META | CTLX | FNKEY)) ? 0 : 3;
    }
    // Shift is only told apart on function and cursor keys.
    if ((b & SHIFT) && !(b & FNKEY)) return 0;
    return 1;
}

void BatchInput::translate(std::string_view bytes, bool at_end, std::string& out) {
    std::string text = held_;
    text.append(bytes);
    held_.clear();
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '\0') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) {
            if (!at_end) break;
            put_control_space(out);
            ++i;
            continue;
        }
        int tail = escape_tail_length(static_cast<unsigned char>(text[i + 1]));
        if (tail == 0) {
            put_control_space(out);
            ++i;
            continue;
        }
        size_t whole = 2 + static_cast<size_t>(tail);
        if (i + whole > text.size()) {
            if (!at_end) break;
            // Cut short by the end of the input: the NUL stands alone.
            put_control_space(out);
            ++i;
            continue;
        }
        out.append(text, i, whole);
        i += whole;
    }
    held_.assign(text, i, std::string::npos);
}

bool BatchInput::read(std::string& out, bool wait) {
    if (ended_) return false;
    size_t before = out.size();
    while (out.size() == before && !ended_) {
        if (!wait) {
            struct pollfd p = {fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) return true;
        }
        char chunk[65536];
        ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ended_ = true;
            translate({}, true, out);
        } else {
            translate({chunk, static_cast<size_t>(got)}, false, out);
        }
        if (!wait) break;
    }
    return out.size() > before || !ended_;
}
