// Helpers for the macro tests: evaluate an expression or run macro text in
// the editor the test has started.
#pragma once
#include <string>

#include "core/buffer.hpp"
#include "macro/exec_state.hpp"
#include "macro/macro.hpp"
#include "support/buffer_setup.hpp"

// The value of a prefix expression, as an argument of a command line sees it.
inline std::string eval(const std::string& expr) {
    ExecPosition saved = mac.exec;
    mac.exec = {expr, 0};
    std::string value;
    if (next_macro_argument(value) != TRUE) value = "<failed>";
    mac.exec = saved;
    return value;
}

// Fills a fresh invisible buffer with `text` (lines separated by "\n") and
// runs it with the buffer interpreter.
inline int run_macro(const std::string& text, const std::string& name = "[test-macro]") {
    Buffer* bp = find_buffer(name, true, BF_INVISIBLE);
    clear_buffer(bp);
    append_lines(bp, text);
    return execute_buffer_lines(bp);
}

inline std::string var(const std::string& name) {
    return get_variable_value(name);
}
