// Key names in both directions: "^A", "M-X", "^X^F", "FNP", "S-MS^m", ...
#include "input/keys.hpp"

#include "core/core.hpp"

// Converts key codes to names, names to codes, and codes to protocol bytes and back. key_to_text
// writes the prefixes in a fixed order and text_to_key strips them in the same order, so the two
// must change together.
std::string key_to_text(KeyCode c) {
    std::string s;
    if (c & K_CTLX) s += "^X";
    if (c & K_ALT) s += "A-";
    if (c & K_SHIFT) s += "S-";
    if (c & K_MOUSE) s += "MS";
    if (c & K_META) s += "M-";
    if (c & K_SPEC) s += "FN";
    int ch = c & 0xff;
    if (c & K_CTRL) {
        if (s.empty() && ch == ' ') ch = '@';
        s += '^';
    }
    s += static_cast<char>(ch);
    return s;
}

KeyCode text_to_key(std::string_view text) {
    KeyCode flags = 0;
    size_t i = 0;
    auto at = [&](size_t k) -> int {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
    };
    // The length test keeps a bare "^X" as control-X; only a longer name such as "^XB" gets
    // K_CTLX.
    if (at(0) == '^' && at(1) == 'X' && i + 2 < text.size()) {
        flags |= K_CTLX;
        i += 2;
    }
    if (at(0) == 'A' && at(1) == '-') {
        flags |= K_ALT;
        i += 2;
    }
    if (at(0) == 'S' && at(1) == '-') {
        flags |= K_SHIFT;
        i += 2;
    }
    if (at(0) == 'M') {
        if (at(1) == 'S') {
            flags |= K_MOUSE;
            i += 2;
        }
        if (at(0) == 'M' && at(1) == '-') {
            flags |= K_META;
            i += 2;
        }
    }
    if (at(0) == 'F' && at(1) == 'N') {
        flags |= K_SPEC;
        i += 2;
    }
    int ch = at(0);
    if (ch == '^' && i + 1 < text.size()) {
        flags |= K_CTRL;
        ++i;
        ch = at(0);
        if (ch == '@') ch = ' ';
    }
    if (ch < 0x20) {
        ch += 0x40;
        flags |= K_CTRL;
    }
    // Matches read_command_key, which makes the key after a prefix upper case: "M-x" and "M-X"
    // give one code.
    if (!(flags & (K_SPEC | K_MOUSE | K_SHIFT | K_ALT)) && (flags & (K_META | K_CTLX)))
        ch = to_upper_char(ch);
    return flags | (ch & 0xff);
}

int key_to_char(KeyCode c) {
    // Must come before the XOR below, which would turn the space, 0x20, into 0x60 instead of NUL.
    if (c == (K_CTRL | ' ')) return 0;
    if (c & K_CTRL) return (c & ~K_CTRL & ~0xff) | ((c & 0xff) ^ 0x40);
    if (c & K_SPEC) return c & 0xff;
    return c;
}

KeyCode char_to_key(int c) {
    if (c == 0) return K_CTRL | ' ';
    if ((c >= 1 && c <= 31) || c == 127) return K_CTRL | (c ^ 0x40);
    return c;
}
