// The built-in functions of the macro language: one sorted table matched on
// the first three letters of a name, each entry with its arity.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "files/files.hpp"
#include "input/input.hpp"
#include "macro/exec_state.hpp"
#include "macro/macro.hpp"
#include "search/search.hpp"

namespace {
using Args = const std::string*;
using FunctionFn = std::string (*)(Args a);

// The function receives a pointer to three strings, of which the first arity hold arguments and
// the rest are empty. It must not read past a[2].
struct FunctionEntry {
    const char* name;
    int arity;
    FunctionFn fn;
};

// Arithmetic wraps: everything is computed in unsigned 32 bits.
uint32_t u(const std::string& s) {
    // Signed overflow is undefined in C++, unsigned is not. So 2147483647 plus 1 becomes
    // 2147483648 here, and num turns it into -2147483648.
    return static_cast<uint32_t>(text_to_int(s));
}
std::string num(uint32_t v) {
    return int_to_text(static_cast<int>(v));
}
int i(const std::string& s) {
    return text_to_int(s);
}
bool b(const std::string& s) {
    return text_to_bool(s);
}
std::string truth(bool v) {
    return bool_to_text(v);
}

std::string division_error() {
    message_write("%%Division by Zero is illegal");
    return "ERROR";
}

// The quotient is cut toward zero: -7 divided by 2 is -3, and modulo gives the matching remainder
// -1.
std::string divide(Args a) {
    int x = i(a[0]), y = i(a[1]);
    if (y == 0) return division_error();
    if (y == -1) return num(0u - static_cast<uint32_t>(x)); // INT_MIN / -1 wraps
    return int_to_text(x / y);
}

std::string modulo(Args a) {
    int x = i(a[0]), y = i(a[1]);
    if (y == 0) return division_error();
    // Any number modulo -1 is 0. The case is answered directly because INT_MIN % -1 is undefined
    // and can trap like the division.
    if (y == -1) return "0";
    return int_to_text(x % y);
}

std::string abs_value(Args a) {
    int x = i(a[0]);
    // The negation is done unsigned, so -2147483648, which has no positive counterpart, comes back
    // unchanged.
    return x < 0 ? num(0u - static_cast<uint32_t>(x)) : int_to_text(x);
}

std::string call_procedure(Args a) {
    // A procedure is a buffer whose name is the procedure name in square brackets. It hands its
    // result back through $rval; the status of the run is not looked at, and $rval is not cleared
    // here beforehand.
    Buffer* bp = find_buffer("[" + a[0] + "]", false, 0);
    if (!bp) return "ERROR";
    execute_buffer_lines(bp);
    return settings.rval;
}

std::string cut(std::string s) {
    if (s.size() > NSTRING - 1) s.resize(NSTRING - 1);
    return s;
}

// Where each character of s starts, and s.size() last: in UTF-8 mode a
// well-formed sequence is one character, otherwise every byte is.
std::vector<size_t> char_starts(const std::string& s) {
    // In UTF-8 mode "aéb" gives 0, 1, 3, 4: three characters and the end. An empty string gives
    // just 0, so size() - 1 is the number of characters in every case.
    std::vector<size_t> starts;
    const auto used = static_cast<int32_t>(s.size());
    for (int32_t k = 0; k < used; k += next_char_length(s.data(), k, used))
        starts.push_back(static_cast<size_t>(k));
    starts.push_back(s.size());
    return starts;
}

// Characters from..to (0-based, to excluded, both clamped) of s.
std::string chars_between(const std::string& s, const std::vector<size_t>& starts, size_t from,
                          size_t to) {
    const size_t count = starts.size() - 1;
    from = std::min(from, count);
    // The end is never less than the start, so the unsigned length cannot wrap. Asking for 5..9 of
    // a three-character string yields an empty one.
    to = std::max(from, std::min(to, count));
    return s.substr(starts[from], starts[to] - starts[from]);
}

// Above 127 in UTF-8 mode the code point's UTF-8 form, so that &chr of
// $curchar copies the character; else the low byte.
std::string character(Args a) {
    const int v = i(a[0]);
    if (utf8_mode() && v > 127 && v <= 0x10ffff && (v < 0xd800 || v > 0xdfff))
        return encode_utf8(static_cast<uint32_t>(v));
    char c = static_cast<char>(v & 0xff);
    // A zero byte becomes an empty string, so no null character gets into macro text. ascii_code
    // answers 0 for an empty string, which keeps the two functions inverse at this point.
    return c ? std::string(1, c) : std::string();
}

std::string ascii_code(Args a) {
    const std::string& s = a[0];
    if (s.empty()) return "0";
    Utf8Char ch = decode_utf8(s.data(), 0, static_cast<int32_t>(s.size()));
    // A byte that does not decode counts as its own value, 0 to 255, as in $curchar.
    return int_to_text(ch.code_point >= 0 ? ch.code_point : static_cast<unsigned char>(s[0]));
}

std::string length(Args a) {
    return int_to_text(static_cast<int>(char_starts(a[0]).size() - 1));
}

std::string find_file(Args a) {
    return find_on_path(a[0], true);
}

std::string group(Args a) {
    int n = i(a[0]);
    if (n < 0 || n > 9) return "ERROR";
    return match_group(n);
}

std::string get_command_key(Args) {
    return key_to_text(read_command_key());
}

std::string get_raw_key(Args) {
    // Only the low byte of the raw key is kept.
    return std::string(1, static_cast<char>(read_raw_key()));
}

std::string indirect(Args a) {
    std::string value;
    // The argument has been evaluated once already; its text is now taken as a token and evaluated
    // again. If %a holds the text %b, the result is the value of %b.
    if (!evaluate_token(a[0], value)) return "ERROR";
    return value;
}

// Accepts blanks, one sign, digits with at most one decimal point, and blanks again. "-12.5 "
// passes; "1.2.3" stops at its second point, short of the end, and fails.
std::string is_number(Args a) {
    const std::string& s = a[0];
    size_t p = 0, n = s.size();
    while (p < n && (s[p] == ' ' || s[p] == '\t')) ++p;
    if (p < n && (s[p] == '-' || s[p] == '+')) ++p;
    bool point = false;
    for (; p < n; ++p) {
        if (s[p] >= '0' && s[p] <= '9') continue;
        if (s[p] == '.' && !point) {
            point = true;
            continue;
        }
        break;
    }
    while (p < n && (s[p] == ' ' || s[p] == '\t')) ++p;
    return truth(p == n);
}

std::string left(Args a) {
    int n = i(a[1]);
    if (n <= 0) return "";
    // A count beyond the length needs no test here, since chars_between clamps it.
    return chars_between(a[0], char_starts(a[0]), 0, static_cast<size_t>(n));
}

std::string right(Args a) {
    int n = i(a[1]);
    const std::string& s = a[0];
    const std::vector<size_t> starts = char_starts(s);
    const size_t count = starts.size() - 1;
    // A negative count gives the whole string, as does one too large. Returning here also keeps
    // the unsigned subtraction below from wrapping. For "abcde" and 2 the range is 3..5, "de".
    if (n < 0 || static_cast<size_t>(n) >= count) return s;
    return chars_between(s, starts, count - static_cast<size_t>(n), count);
}

std::string mid(Args a) {
    const std::string& s = a[0];
    // An empty string has no last character, so chars - 1 below would wrap; it must leave here.
    if (s.empty()) return "";
    // Positions count from 1: for "abcdef", 3, 2 the range becomes 2..4 and the result is "cd".
    int start = i(a[1]), count = i(a[2]);
    if (count <= 0) return "";
    const std::vector<size_t> starts = char_starts(s);
    const size_t chars = starts.size() - 1;
    // A start of 0 is taken as 1; beyond the end or negative, the last character.
    size_t from = start == 0 ? 0 : static_cast<size_t>(start) - 1;
    if (start < 0 || from >= chars) from = chars - 1;
    return chars_between(s, starts, from, from + static_cast<size_t>(count));
}

bool mark_of(int n, Position& at) {
    Window* wp = ed.current_window;
    // The range test comes first, so the array is never indexed out of bounds. On failure the
    // position is left untouched and a message is written.
    if (n < 0 || n >= NMARKS || !wp->marks[n].line) {
        message_write("No mark %d in this window", n);
        return false;
    }
    at = wp->marks[n];
    return true;
}

std::string mark_column(Args a) {
    Position at;
    // A missing mark gives -1 as a column but 0 as a line number in mark_line.
    if (!mark_of(i(a[0]), at)) return "-1";
    return int_to_text(column_of(at.line, at.offset));
}

std::string mark_line(Args a) {
    Position at;
    if (!mark_of(i(a[0]), at)) return "0";
    return int_to_text(line_number_of(ed.current_buffer, at.line));
}

std::string reverse(Args a) {
    const std::vector<size_t> starts = char_starts(a[0]);
    std::string out;
    out.reserve(a[0].size());
    // Whole characters are copied from the last to the first, so the bytes of a UTF-8 sequence
    // keep their order. The decrement inside the test lets the unsigned index reach 0 and stop
    // there.
    for (size_t k = starts.size() - 1; k-- > 0;)
        out += a[0].substr(starts[k], starts[k + 1] - starts[k]);
    return out;
}

// Minimal-standard generator, Schrage's method: no intermediate overflows.
std::string random_number(Args a) {
    int32_t seed = settings.seed;
    // The first product is at most 16807 * 127772 = 2147464004, which still fits in 32 bits. From
    // seed 1 the next value is 16807, and with a range of 10 the result is 16807 % 10 + 1 = 8.
    int32_t next = 16807 * (seed % 127773) - 2836 * (seed / 127773);
    if (next <= 0) next += 2147483647;
    settings.seed = next;
    uint32_t range = static_cast<uint32_t>(i(a[0]));
    // A negative range counts by its size, so results run from 1 to that size. The seed has
    // already moved on by now, even when the range is 0.
    if (static_cast<int32_t>(range) < 0) range = 0u - range;
    if (range == 0) return "0";
    return num(static_cast<uint32_t>(next) % range + 1u);
}

// Characters compare by their code points, folded to lower case unless
// the buffer is in EXACT mode; the position is counted in characters.
std::string sindex(Args a) {
    const std::string& hay = a[0];
    const std::string& needle = a[1];
    // An empty needle is found at position 1, unless the other string is empty too.
    if (needle.empty()) return hay.empty() ? "0" : "1";
    bool exact = ed.current_buffer && (ed.current_buffer->modes & MD_EXACT);
    auto code_points = [exact](const std::string& s) {
        std::vector<int32_t> cps;
        const auto used = static_cast<int32_t>(s.size());
        for (int32_t k = 0; k < used;) {
            Utf8Char ch = decode_utf8(s.data(), k, used);
            // Bytes that do not decode get a high bit no code point has, so the stray byte 0xE9
            // never matches the character U+00E9.
            int32_t cp = ch.code_point >= 0
                             ? ch.code_point
                             : static_cast<unsigned char>(s[static_cast<size_t>(k)]) | 0x40000000;
            if (!exact && ch.code_point >= 0)
                cp = static_cast<int32_t>(lower_code_point(static_cast<uint32_t>(cp)));
            if (!exact && ch.code_point < 0) cp = to_lower_char(cp & 0xff) | 0x40000000;
            cps.push_back(cp);
            k += ch.length;
        }
        return cps;
    };
    const std::vector<int32_t> h = code_points(hay), n = code_points(needle);
    // The sum on the left avoids an unsigned subtraction that would wrap when the needle is the
    // longer one. Outside EXACT mode "L" in "Hello" matches at p = 2, giving 3.
    for (size_t p = 0; p + n.size() <= h.size(); ++p)
        if (std::equal(n.begin(), n.end(), h.begin() + static_cast<std::ptrdiff_t>(p)))
            return int_to_text(static_cast<int>(p + 1));
    return "0";
}

// An empty second string is the character 0: the first one stops being a
// letter in that direction.
int first_byte(const std::string& s) {
    return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

std::string set_lower(Args a) {
    if (!a[0].empty()) set_lower_pair(first_byte(a[0]), first_byte(a[1]));
    return "";
}

std::string set_upper(Args a) {
    if (!a[0].empty()) set_upper_pair(first_byte(a[0]), first_byte(a[1]));
    return "";
}

std::string trim(Args a) {
    // Only the end is trimmed; leading blanks stay. A string of blanks alone becomes empty.
    size_t end = a[0].find_last_not_of(" \t");
    return end == std::string::npos ? "" : a[0].substr(0, end + 1);
}

// A character whose place in a2 lies beyond the end of a3 is kept.
std::string xlate(Args a) {
    std::string out = a[0];
    for (char& c : out) {
        // Replacement goes byte by byte, and the first match in the second string counts. With
        // "cab", "abc", "xy" the result is "cxy": c stands at place 2, past the end of "xy", and
        // stays.
        size_t at = a[1].find(c);
        if (at != std::string::npos && at < a[2].size()) c = a[2][at];
    }
    return out;
}

// No two names may share their first three letters, because compare3 could not tell them apart;
// the compile-time checks below do not test this. Arguments are evaluated before the call, so
// "and" and "or" always evaluate both.
constexpr FunctionEntry function_table[] = {
    {"abbrev", 1, [](Args a) { return abbrev_expansion(a[0]); }},
    {"abs", 1, abs_value},
    {"add", 2, [](Args a) { return num(u(a[0]) + u(a[1])); }},
    {"and", 2, [](Args a) { return truth(b(a[0]) && b(a[1])); }},
    {"ascii", 1, ascii_code},
    {"band", 2, [](Args a) { return num(u(a[0]) & u(a[1])); }},
    {"bind", 1, [](Args a) { return key_binding_name(a[0]); }},
    {"bnot", 1, [](Args a) { return num(~u(a[0])); }},
    {"bor", 2, [](Args a) { return num(u(a[0]) | u(a[1])); }},
    {"bxor", 2, [](Args a) { return num(u(a[0]) ^ u(a[1])); }},
    {"call", 1, call_procedure},
    {"cat", 2, [](Args a) { return cut(a[0] + a[1]); }},
    {"chr", 1, character},
    {"divide", 2, divide},
    {"env", 1,
     [](Args a) {
         // getenv returns null for an unset variable, which reads as empty text here.
         const char* v = std::getenv(a[0].c_str());
         return std::string(v ? v : "");
     }},
    {"equal", 2, [](Args a) { return truth(i(a[0]) == i(a[1])); }},
    {"exist", 1, [](Args a) { return truth(file_exists(a[0])); }},
    {"find", 1, find_file},
    {"greater", 2, [](Args a) { return truth(i(a[0]) > i(a[1])); }},
    {"group", 1, group},
    {"gtc", 0, get_command_key},
    {"gtk", 0, get_raw_key},
    {"indirect", 1, indirect},
    {"isnum", 1, is_number},
    {"left", 2, left},
    {"length", 1, length},
    {"less", 2, [](Args a) { return truth(i(a[0]) < i(a[1])); }},
    {"lower", 1, [](Args a) { return lower_string(a[0]); }},
    {"mid", 3, mid},
    {"mkcol", 1, mark_column},
    {"mkline", 1, mark_line},
    {"modulo", 2, modulo},
    {"negate", 1, [](Args a) { return num(0u - u(a[0])); }},
    {"not", 1, [](Args a) { return truth(!b(a[0])); }},
    {"or", 2, [](Args a) { return truth(b(a[0]) || b(a[1])); }},
    {"reverse", 1, reverse},
    {"right", 2, right},
    {"rnd", 1, random_number},
    {"sequal", 2, [](Args a) { return truth(a[0] == a[1]); }},
    {"sgreater", 2, [](Args a) { return truth(a[0].compare(a[1]) > 0); }},
    {"sindex", 2, sindex},
    {"sless", 2, [](Args a) { return truth(a[0].compare(a[1]) < 0); }},
    {"slower", 2, set_lower},
    {"subtract", 2, [](Args a) { return num(u(a[0]) - u(a[1])); }},
    {"supper", 2, set_upper},
    {"times", 2, [](Args a) { return num(u(a[0]) * u(a[1])); }},
    {"trim", 1, trim},
    {"true", 1, [](Args a) { return truth(i(a[0]) == 42); }},
    {"upper", 1, [](Args a) { return upper_string(a[0]); }},
    {"xlate", 3, xlate},
};
constexpr int NFUNCS = sizeof function_table / sizeof *function_table;
static_assert(NFUNCS == 50, "the function table holds exactly 50 functions");

// Written out by hand because std::strcmp cannot run at compile time. Equal names also fail, and
// either mistake stops the build.
constexpr bool names_sorted() {
    for (int k = 1; k < NFUNCS; ++k) {
        const char *x = function_table[k - 1].name, *y = function_table[k].name;
        while (*x && *x == *y) ++x, ++y;
        if (static_cast<unsigned char>(*x) >= static_cast<unsigned char>(*y)) return false;
    }
    return true;
}
static_assert(names_sorted(), "function names must be sorted for the binary search");

// Compares at most three characters, so that longer spellings match and
// shorter ones must be complete.
int compare3(const std::string& name, const char* entry) {
    // "len" and "lengthy" both match "length", but "le" sorts before "left" because its missing
    // third letter counts as 0. Reading stops at a terminator, so a two-letter entry such as "or"
    // is not overrun.
    for (size_t k = 0; k < 3; ++k) {
        unsigned char x = k < name.size() ? static_cast<unsigned char>(name[k]) : 0;
        unsigned char y = static_cast<unsigned char>(entry[k]);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
    return 0;
}

const FunctionEntry* find_function(const std::string& name) {
    int lo = 0, hi = NFUNCS - 1;
    while (lo <= hi) {
        int m = (lo + hi) / 2;
        // The table is sorted by full names, which also puts the three-letter beginnings in order,
        // so halving works on them too.
        int cmp = compare3(name, function_table[m].name);
        if (cmp == 0) return &function_table[m];
        if (cmp < 0)
            hi = m - 1;
        else
            lo = m + 1;
    }
    return nullptr;
}
} // namespace

// The name is resolved before any argument is read, since only the table entry tells how many
// tokens to take from the executing line. An unknown name consumes none and the message shows it
// as written.
std::string call_function(const std::string& raw_name) {
    std::string name;
    for (char c : raw_name) name += static_cast<char>(to_lower_char(static_cast<unsigned char>(c)));
    const FunctionEntry* fe = find_function(name);
    if (!fe) {
        message_write("%%No such function as '%s'", raw_name.c_str());
        return "ERROR";
    }
    // The array is local, so a function called while an argument is being evaluated cannot
    // overwrite arguments already read. Its size is the largest arity the table may use.
    std::string args[3];
    for (int k = 0; k < fe->arity; ++k)
        if (read_macro_argument(args[k]) != TRUE) return "ERROR";
    return fe->fn(args);
}

std::vector<std::string> function_names() {
    std::vector<std::string> names;
    for (const FunctionEntry& fe : function_table) names.emplace_back(fe.name);
    return names;
}
