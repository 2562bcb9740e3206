// Tokens and values: cutting a command line into tokens, evaluating a token
// by its kind, and reading and writing numbers and truth values.
#include <cstdint>

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"
#include "macro/exec_state.hpp"
#include "macro/macro.hpp"

MacroState mac;

namespace {
StateReset reset_macro_state([] { mac = MacroState{}; });

char tilde_escape(char c) {
    switch (c) {
    case 'b':
        return 8;
    case 'e':
        return 27;
    case 'f':
        return 12;
    case 'l':
        return 10;
    case 'n':
        return 13;
    case 'r':
        return 13;
    case 't':
        return 9;
    default:
        return c;
    }
}

// The window whose point is the read position of a buffer read with "#":
// the current window for the current buffer, else the first window showing
// it, else none (the buffer's saved point is used).
Window* reading_window(Buffer* bp) {
    if (bp == ed.current_buffer) return ed.current_window;
    Window* found = nullptr;
    for_each_window([&](Window* wp) {
        if (!found && wp->buffer == bp) found = wp;
    });
    return found;
}

bool read_buffer_line(const std::string& name, std::string& value) {
    Buffer* bp = find_buffer(name, false, 0);
    if (!bp) return false;
    Window* wp = reading_window(bp);
    Line*& lp = wp ? wp->dot.line : bp->dot.line;
    int32_t& offset = wp ? wp->dot.offset : bp->dot.offset;
    if (lp == bp->header_line) {
        value = "<END>";
        return true;
    }
    int32_t start = std::min(offset, lp->used());
    size_t len = std::min<size_t>(static_cast<size_t>(lp->used() - start), NSTRING);
    value.assign(lp->text() + start, len);
    lp = lp->next();
    offset = 0;
    if (wp) wp->flags |= UPD_MOVE;
    return true;
}

bool evaluate_by_kind(const std::string& token, std::string& value);

bool interactive_argument(const std::string& rest, std::string& value) {
    std::string prompt;
    if (!evaluate_token(rest, prompt)) return false;
    message_write("%s", prompt.c_str());
    int status = edit_line(value, static_cast<int>(NSTRING), char_to_key('\r'));
    return status != ABORT;
}
} // namespace

int text_to_int(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i < text.size() && text[i] == '+') ++i;
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

std::string int_to_text(int value) {
    // Through unsigned arithmetic so that the most negative number is
    // written as -2147483648 rather than overflowing.
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    std::string digits = std::to_string(magnitude);
    return value < 0 ? "-" + digits : digits;
}

bool text_to_bool(std::string_view text) {
    if (!text.empty() && text[0] == 'F') return false;
    if (!text.empty() && text[0] == 'T') return true;
    return text_to_int(text) != 0;
}

const char* bool_to_text(bool value) {
    return value ? "TRUE" : "FALSE";
}

size_t next_token(const std::string& line, size_t pos, std::string& out, size_t size) {
    out.clear();
    size_t n = line.size();
    while (pos < n && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    bool quoted = false;
    // The opening quote of a string is not part of its value, so it takes
    // no room: a quoted argument keeps its full size - 1 characters.
    auto has_room = [&] { return out.size() < size - 1 + (!out.empty() && out[0] == '"'); };
    while (pos < n) {
        char c = line[pos];
        if (c == '~') {
            if (pos + 1 >= n) return n; // a tilde at the end is dropped
            c = tilde_escape(line[pos + 1]);
            pos += 2;
            if (has_room()) out += c;
            continue;
        }
        if (quoted && c == '"') return pos + 1;
        if (!quoted && (c == ' ' || c == '\t')) return pos + 1;
        if (!quoted && c == '"') quoted = true;
        if (has_room()) out += c;
        ++pos;
    }
    return pos;
}

TokenKind token_kind(const std::string& token) {
    if (token.empty()) return TK_NONE;
    switch (token[0]) {
    case '@':
        return TK_ARG;
    case '#':
        return TK_BUFLINE;
    case '%':
        return TK_VAR;
    case '$':
        return TK_ENV;
    case '&':
        return TK_FUNC;
    case '!':
        return TK_DIR;
    case '*':
        return TK_LABEL;
    case '"':
        return TK_STR;
    default:
        return token[0] >= '0' && token[0] <= '9' ? TK_LIT : TK_CMD;
    }
}

bool evaluate_token(const std::string& token, std::string& value) {
    // Prefix expressions nest through the arguments; a bound keeps a
    // pathological line from exhausting the stack.
    if (mac.eval_depth >= MAX_EVAL_DEPTH) {
        message_write("%%Expression nested too deeply");
        mac.eval_overflow = true;
        return false;
    }
    ++mac.eval_depth;
    bool ok = evaluate_by_kind(token, value);
    // Once the bound is hit the whole expression fails, not just its
    // innermost call (whose "ERROR" the outer calls would read as a number).
    if (--mac.eval_depth == 0) {
        ok = ok && !mac.eval_overflow;
        mac.eval_overflow = false;
    } else if (mac.eval_overflow) {
        ok = false;
    }
    return ok;
}

namespace {
bool evaluate_by_kind(const std::string& token, std::string& value) {
    switch (token_kind(token)) {
    case TK_NONE:
        value.clear();
        return true;
    case TK_ARG:
        return interactive_argument(token.substr(1), value);
    case TK_BUFLINE: {
        std::string name;
        if (!evaluate_token(token.substr(1), name)) return false;
        return read_buffer_line(name, value);
    }
    case TK_VAR:
    case TK_ENV:
        value = get_variable_value(token);
        return true;
    case TK_FUNC:
        value = call_function(token.substr(1));
        return true;
    case TK_DIR:
    case TK_LABEL:
        return false;
    case TK_STR:
        value = token.substr(1);
        return true;
    default:
        value = token;
        return true;
    }
}
} // namespace

bool macro_line_executing() {
    return mac.line_executing;
}

std::string next_raw_token(size_t size) {
    std::string token;
    mac.exec.pos = next_token(mac.exec.line, mac.exec.pos, token, size);
    return token;
}

int next_macro_argument(std::string& out) {
    std::string token = next_raw_token();
    if (!evaluate_token(token, out)) {
        out.clear();
        return FALSE;
    }
    return TRUE;
}

namespace {
// The prompts take their answers from the executing line.
const bool registered = [] {
    macro_arguments.executing = macro_line_executing;
    macro_arguments.next = next_macro_argument;
    return true;
}();
} // namespace
