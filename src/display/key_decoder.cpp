// The escape sequence decoder. Terminals disagree on how they send the same
// key (xterm, the Linux console, rxvt and tmux each have their own habits),
// so the tables below accept every common form; whatever is not recognised is
// swallowed whole so that no half of a sequence ever lands in a buffer.
#include "display/key_decoder.hpp"

#include "core/core.hpp"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned char ESC = 27;
constexpr int FLAG_CTRL = 0x01, FLAG_SPEC = 0x08, FLAG_MOUSE = 0x10, FLAG_SHIFT = 0x20,
              FLAG_ALT = 0x40;
// Longer sequences are not keys; their bytes are skipped up to the final byte.
constexpr size_t MAX_SEQUENCE = 64;
constexpr const char* PASTE_END = "\x1b[201~";

void key(int flags, char letter, std::string& out) {
    out += '\0';
    out += static_cast<char>(flags);
    out += letter;
}

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 control, 8 meta).
// A parameter beyond the 16 combinations is not a modifier: -1.
int modifier_flags(int param) {
    if (param > 16) return -1;
    if (param < 2) return 0;
    int m = param - 1;
    int flags = 0;
    if (m & 1) flags |= FLAG_SHIFT;
    if (m & (2 | 8)) flags |= FLAG_ALT;
    if (m & 4) flags |= FLAG_CTRL;
    return flags;
}

// The letter of a CSI n ~ key, 0 for none.
char tilde_key_letter(int n) {
    switch (n) {
    case 1:
    case 7:
        return '<';
    case 2:
        return 'C';
    case 3:
        return 'D';
    case 4:
    case 8:
        return '>';
    case 5:
        return 'Z';
    case 6:
        return 'V';
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return static_cast<char>('1' + n - 11);
    case 17:
    case 18:
    case 19:
        return static_cast<char>('6' + n - 17);
    case 20:
        return '9';
    case 21:
        return '0';
    case 23:
        return '-';
    case 24:
        return '=';
    default:
        return 0;
    }
}

// rxvt sends shifted F3..F10 as keys of their own.
char rxvt_shifted_function(int n) {
    switch (n) {
    case 25:
        return '3';
    case 26:
        return '4';
    case 28:
        return '5';
    case 29:
        return '6';
    case 31:
        return '7';
    case 32:
        return '8';
    case 33:
        return '9';
    case 34:
        return '0';
    default:
        return 0;
    }
}

// Letters shared by CSI and SS3 finals: cursor keys, Home, End, F1..F4.
char final_key_letter(char final) {
    switch (final) {
    case 'A':
        return 'P';
    case 'B':
        return 'N';
    case 'C':
        return 'F';
    case 'D':
        return 'B';
    case 'H':
        return '<';
    case 'F':
        return '>';
    case 'E':
        return 'L';
    case 'P':
        return '1';
    case 'Q':
        return '2';
    case 'R':
        return '3';
    case 'S':
        return '4';
    default:
        return 0;
    }
}

// rxvt: lower-case finals are modified cursor keys.
char rxvt_arrow_letter(char final) {
    switch (final) {
    case 'a':
        return 'P';
    case 'b':
        return 'N';
    case 'c':
        return 'F';
    case 'd':
        return 'B';
    default:
        return 0;
    }
}

struct Parsed {
    char marker = 0; // private marker '<', '=', '>' or '?'
    std::vector<int> params;
    bool intermediate = false;
    char final = 0;
    int param(size_t i, int fallback) const {
        return i < params.size() && params[i] >= 0 ? params[i] : fallback;
    }
};

// body: the bytes after "ESC [" or "ESC O", final byte included.
Parsed parse(std::string_view body) {
    Parsed p;
    if (body.empty()) return p;
    p.final = body.back();
    body.remove_suffix(1);
    if (!body.empty() && (body[0] == '<' || body[0] == '=' || body[0] == '>' || body[0] == '?')) {
        p.marker = body[0];
        body.remove_prefix(1);
    }
    int value = -1;
    bool sub = false; // digits after ':' belong to a sub-parameter we ignore
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            if (!sub) value = std::min(100000, (value < 0 ? 0 : value * 10) + (c - '0'));
        } else if (c == ';') {
            p.params.push_back(value);
            value = -1;
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= 0x20 && c <= 0x2f) {
            p.intermediate = true;
        } else {
            p.intermediate = true; // a stray marker in the middle: not a key
        }
    }
    if (value >= 0 || !p.params.empty()) p.params.push_back(value);
    return p;
}

// Code points beyond Unicode's range give nothing.
void utf8(unsigned cp, std::string& out) {
    if (cp < 0x110000) out += encode_utf8(cp);
}

// A character key with modifiers (modifyOtherKeys or CSI u).
void character_key(int cp, int mod_param, std::string& out) {
    int flags = modifier_flags(mod_param);
    if (flags < 0 || cp < 0 || cp >= 0x110000) return;
    flags &= ~FLAG_SHIFT; // shift is already in the character
    if (flags & FLAG_CTRL) {
        if (cp >= 'a' && cp <= 'z') cp -= 0x20;
        if ((cp >= '@' && cp <= '_') || cp == '?') {
            cp ^= 0x40; // the control byte the key would send on its own
            flags &= ~FLAG_CTRL;
        } else if (cp == ' ') {
            cp = '@';
        }
    }
    if (flags == 0) {
        if (cp == 0)
            key(FLAG_CTRL, '@', out);
        else
            utf8(static_cast<unsigned>(cp), out);
        return;
    }
    if (cp > 0xff) return; // a modified key beyond one byte has no code
    if (cp == 0) {
        flags |= FLAG_CTRL;
        cp = '@';
    }
    key(flags, static_cast<char>(cp), out);
}

} // namespace

void KeyDecoder::plain(unsigned char c, std::string& out) {
    if (c == 0)
        key(FLAG_CTRL, '@', out);
    else
        out += static_cast<char>(c);
}

void KeyDecoder::feed(std::string_view bytes, std::string& out) {
    for (char c : bytes) step(static_cast<unsigned char>(c), out);
}

void KeyDecoder::timeout(std::string& out) {
    if (in_paste_) {
        for (char c : seq_) plain(static_cast<unsigned char>(c), out);
    } else if (seq_ == "\x1b" || seq_ == "\x1b\x1b" || seq_ == "\x1b[" || seq_ == "\x1bO" ||
               seq_ == "\x1b\x1b[" || seq_ == "\x1b\x1bO") {
        out += seq_; // typed as they are: ESC, meta-ESC, meta-[, meta-O
    }
    seq_.clear();
    overlong_ = false;
}

void KeyDecoder::step(unsigned char c, std::string& out) {
    if (in_paste_) {
        // Only the end marker means anything inside a paste.
        if (seq_.empty() && c != ESC) {
            plain(c, out);
            return;
        }
        seq_ += static_cast<char>(c);
        std::string_view end(PASTE_END);
        if (end.substr(0, seq_.size()) == seq_) {
            if (seq_.size() == end.size()) {
                seq_.clear();
                in_paste_ = false;
                key(FLAG_SPEC, PASTE_END_LETTER, out);
            }
            return;
        }
        std::string held = seq_;
        seq_.clear();
        for (size_t i = 0; i + 1 < held.size(); ++i)
            plain(static_cast<unsigned char>(held[i]), out);
        step(static_cast<unsigned char>(held.back()), out);
        return;
    }

    if (seq_.empty()) {
        if (c == ESC)
            seq_ += static_cast<char>(c);
        else
            plain(c, out);
        return;
    }

    // Where the sequence proper starts: after one extra ESC (Alt on a key).
    size_t lead = seq_.size() >= 2 && seq_[1] == '\x1b' ? 1 : 0;
    size_t intro = lead + 1; // index of '[' or 'O'
    if (seq_.size() == intro) {
        if (c == '[' || c == 'O') {
            seq_ += static_cast<char>(c);
        } else if (c == ESC && lead == 0) {
            seq_ += static_cast<char>(c);
        } else {
            // ESC and a plain byte: the meta prefix and the byte.
            std::string held = seq_;
            seq_.clear();
            out += held;
            step(c, out);
        }
        return;
    }

    bool csi = seq_[intro] == '[';
    std::string_view body = std::string_view(seq_).substr(intro + 1);
    if (csi && body == "[") { // Linux console F1..F5: ESC [ [ A..E
        seq_.clear();
        int flags = FLAG_SPEC | (lead ? FLAG_ALT : 0);
        if (c >= 'A' && c <= 'E') key(flags, static_cast<char>('1' + (c - 'A')), out);
        return;
    }
    if (csi && !body.empty() && body[0] == 'M') { // X10 mouse: ESC [ M b x y
        seq_ += static_cast<char>(c);
        if (seq_.size() == intro + 5) {
            int b = static_cast<unsigned char>(seq_[intro + 2]) - 32;
            int x = static_cast<unsigned char>(seq_[intro + 3]) - 33;
            int y = static_cast<unsigned char>(seq_[intro + 4]) - 33;
            seq_.clear();
            mouse_event(b, x, y, (b & 3) == 3 && !(b & 64), out);
        }
        return;
    }
    if (csi && body.empty() && c == 'M') {
        seq_ += static_cast<char>(c);
        return;
    }
    if (c >= 0x20 && c <= 0x3f && !(c == ' ' && !csi)) { // parameter and intermediate bytes
        if (seq_.size() < MAX_SEQUENCE)
            seq_ += static_cast<char>(c);
        else
            overlong_ = true;
        return;
    }
    if (csi && c == '[' && body.empty()) {
        seq_ += static_cast<char>(c);
        return;
    }
    if (c >= 0x40 && c <= 0x7e) {
        seq_ += static_cast<char>(c);
        if (!overlong_) {
            if (csi)
                finish_csi(out);
            else
                finish_ss3(out);
        }
        seq_.clear();
        overlong_ = false;
        return;
    }
    // A byte that cannot be part of a sequence: drop what was read and take
    // the byte afresh (it may be the ESC of the next key).
    seq_.clear();
    overlong_ = false;
    step(c, out);
}

void KeyDecoder::finish_csi(std::string& out) {
    size_t lead = seq_[1] == '\x1b' ? 1 : 0;
    Parsed p = parse(std::string_view(seq_).substr(lead + 2));
    int alt = lead ? FLAG_ALT : 0;
    if (p.marker == '<') {
        if ((p.final == 'M' || p.final == 'm') && p.params.size() >= 3 && !p.intermediate)
            mouse_event(p.param(0, 0), p.param(1, 1) - 1, p.param(2, 1) - 1, p.final == 'm', out);
        return;
    }
    if (p.marker || p.intermediate) return; // terminal replies and the like

    char letter = 0;
    int flags = FLAG_SPEC | alt;
    switch (p.final) {
    case '~':
    case '$':
    case '^':
    case '@': {
        int n = p.param(0, 0);
        if (p.final == '~') {
            if (n == 200) {
                in_paste_ = true;
                key(FLAG_SPEC, PASTE_START_LETTER, out);
                return;
            }
            if (n == 201) return; // an end without a start
            if (n == 27) {
                character_key(p.param(2, -1), p.param(1, 1), out);
                return;
            }
            int mods = modifier_flags(p.param(1, 1));
            if (mods < 0 || p.params.size() > 2) return;
            flags |= mods;
        }
        if (p.final == '$') flags |= FLAG_SHIFT;
        if (p.final == '^') flags |= FLAG_CTRL;
        if (p.final == '@') flags |= FLAG_SHIFT | FLAG_CTRL;
        letter = tilde_key_letter(n);
        if (!letter && (letter = rxvt_shifted_function(n))) flags |= FLAG_SHIFT;
        break;
    }
    case 'u':
        character_key(p.param(0, -1), p.param(1, 1), out);
        return;
    case 'Z': // back tab
        key(FLAG_SHIFT | alt, '\t', out);
        return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
        if (!p.params.empty()) return;
        letter = rxvt_arrow_letter(p.final);
        flags |= FLAG_SHIFT;
        break;
    default:
        // CSI 1;5A and the older CSI 5A both carry the modifier last.
        if (p.params.size() > 2 || (p.params.size() == 2 && p.param(0, 1) != 1)) return;
        int mods = p.params.empty() ? 0 : modifier_flags(p.params.back());
        if (mods < 0) return;
        letter = final_key_letter(p.final);
        flags |= mods;
        break;
    }
    if (letter) key(flags, letter, out);
}

void KeyDecoder::finish_ss3(std::string& out) {
    size_t lead = seq_[1] == '\x1b' ? 1 : 0;
    Parsed p = parse(std::string_view(seq_).substr(lead + 2));
    if (p.marker || p.intermediate) return;
    int flags = FLAG_SPEC | (lead ? FLAG_ALT : 0);
    int mods = p.params.empty() ? 0 : modifier_flags(p.params.back());
    if (mods < 0 || p.params.size() > 2) return;
    flags |= mods;
    char f = p.final;
    if (char letter = final_key_letter(f)) {
        key(flags, letter, out);
    } else if (char arrow = rxvt_arrow_letter(f)) {
        key(flags | FLAG_CTRL, arrow, out);
    } else if (f == 'M') { // keypad Enter
        out += '\r';
    } else if (f >= 'j' && f <= 'y') { // application keypad: * + , - . / 0..9
        out += "*+,-./0123456789"[f - 'j'];
    } else if (f == 'X') {
        out += '=';
    }
}

void KeyDecoder::mouse_event(int code, int x, int y, bool release, std::string& out) {
    x = std::clamp(x, 0, 255);
    y = std::clamp(y, 0, 255);
    if (code & 128) return; // buttons beyond the fifth
    int flags = FLAG_MOUSE | ((code & 4) ? FLAG_SHIFT : 0) | ((code & 16) ? FLAG_CTRL : 0);
    auto emit = [&](char letter) {
        out += '\0';
        out += static_cast<char>(flags);
        out += static_cast<char>(x);
        out += static_cast<char>(y);
        out += letter;
    };
    if (code & 64) { // the wheel: MSU up, MSD down, at the mouse's place
        // Wheels send no release; buttons 6 and 7 (sideways tilt) are not used.
        if (!release && (code & 3) < 2) emit((code & 1) ? 'D' : 'U');
        return;
    }
    int button = code & 3;
    if (code & 32) { // a move, with or without a button held
        if (x == mouse_x_ && y == mouse_y_) return;
        mouse_x_ = x;
        mouse_y_ = y;
        if (moves_wanted_) emit('m');
        return;
    }
    if (button == 3) { // the old form's release: which button is not said
        if (!mouse_buttons_) return;
        button = mouse_buttons_ & 1 ? 0 : (mouse_buttons_ & 2 ? 1 : 2);
        release = true;
    }
    int bit = 1 << button;
    bool held = (mouse_buttons_ & bit) != 0;
    if (held != release) { // the buttons did not change: at most a move
        if (x == mouse_x_ && y == mouse_y_) return;
        mouse_x_ = x;
        mouse_y_ = y;
        if (moves_wanted_) emit('m');
        return;
    }
    static const char press_letter[] = {'a', 'c', 'e'};
    if (release)
        mouse_buttons_ &= ~bit;
    else
        mouse_buttons_ |= bit;
    mouse_x_ = x;
    mouse_y_ = y;
    emit(static_cast<char>(press_letter[button] + (release ? 1 : 0)));
}
