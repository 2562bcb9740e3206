// The MAGIC pattern compiler: pattern text to the forward and reverse
// element lists. Literal characters collect into runs so that a run becomes
// one string element; a closure after a run takes only its last character.
#include <algorithm>

#include "display/display.hpp"
#include "search/pattern.hpp"

namespace {

// One object compiles one pattern: run, closable and open_groups carry state through the pass and
// are not reset. p and out are references, so both must outlive it.
struct Compiler {
    const std::string& p;
    CompiledPattern& out;
    std::string run;       // pending literal characters
    bool closable = false; // may the last element take a closure
    std::vector<int> open_groups;

    // Harmless on an empty run, so push and compile call it without checking. A single byte
    // becomes PE_CHAR, the form that can carry a closure bit.
    void flush_run() {
        if (run.empty()) return;
        PatternElement e;
        if (run.size() == 1) {
            e.kind = PE_CHAR;
            e.value = static_cast<unsigned char>(run[0]);
        } else {
            e.kind = PE_STRING;
            e.text = run;
        }
        out.forward.push_back(std::move(e));
        run.clear();
    }
    // The pending run goes out first, which keeps elements in pattern order: "ab." gives the
    // string "ab", then PE_ANY.
    void push(uint16_t kind, int value = 0) {
        flush_run();
        PatternElement e;
        e.kind = kind;
        e.value = value;
        out.forward.push_back(std::move(e));
    }
    void literal(char c) {
        run += c;
        closable = true;
    }

    // Needs closable to be true, which guarantees a pending character or a last element to mark.
    // For "abc*" the run "abc" is split: "ab" goes out as a string, then 'c' as a PE_CHAR that
    // gets the star bit.
    void apply_closure(uint16_t bit) {
        if (!run.empty()) {
            char last = run.back();
            run.pop_back();
            flush_run();
            push(PE_CHAR, static_cast<unsigned char>(last));
        }
        out.forward.back().kind |= bit;
        // An element takes one closure only: in "a**" the second star becomes a literal, which
        // could itself be repeated by a third.
        closable = false;
        out.special = true;
    }

    // One bit per byte value, c in 0..255: 'A' (65) is bit 1 of byte 8.
    static void set_bit(ClassBitmap& bm, int c) {
        bm[c >> 3] |= static_cast<uint8_t>(1 << (c & 7));
    }

    // Reads a class starting just after '['; i ends after the ']'.
    bool compile_class(size_t& i) {
        uint16_t kind = PE_CLASS;
        if (i < p.size() && p[i] == '^') {
            kind = PE_NCLASS;
            ++i;
        }
        // Both "[]" and "[^]" are refused, so a ']' member has to be written "\]".
        if (i < p.size() && p[i] == ']') {
            message_write("%%No characters in character class");
            return false;
        }
        auto bm = std::make_shared<ClassBitmap>();
        bm->fill(0);
        int prev = -1; // the previous member, for ranges
        for (;;) {
            if (i >= p.size()) {
                message_write("%%Character class not ended");
                return false;
            }
            int c = static_cast<unsigned char>(p[i]);
            if (c == ']') break;
            if (c == '\\') {
                if (i + 1 >= p.size()) {
                    message_write("%%Character class not ended");
                    return false;
                }
                // The escaped byte is taken as it stands, and being prev it can also start a
                // range.
                prev = static_cast<unsigned char>(p[i + 1]);
                set_bit(*bm, prev);
                i += 2;
                continue;
            }
            // In "[a-c]" 'a' is already set when '-' is reached, so the loop adds 'b' and 'c'.
            // prev then becomes 'c', so "[a-c-e]" runs on to 'e'.
            if (c == '-' && prev >= 0 && i + 1 < p.size() && p[i + 1] != ']') {
                size_t end_at = i + 1;
                if (p[end_at] == '\\' && end_at + 1 < p.size()) ++end_at;
                int end = static_cast<unsigned char>(p[end_at]);
                // With a lower end, as in "[c-a]", control falls through and the members are 'c',
                // '-' and 'a'.
                if (end >= prev) {
                    for (int m = prev + 1; m <= end; ++m) set_bit(*bm, m);
                    prev = end;
                    i = end_at + 1;
                    continue;
                }
            }
            // A '-' that is first, last or before a lower end is a member.
            set_bit(*bm, c);
            prev = c;
            ++i;
        }
        ++i;
        // The element must be pushed before the bitmap is attached, since push may first flush a
        // run and back() has to be the class.
        push(kind);
        out.forward.back().bitmap = std::move(bm);
        closable = true;
        out.special = true;
        return true;
    }

    // Enters with i on the backslash and leaves it after the escaped byte.
    bool compile_escape(size_t& i) {
        out.special = true;
        if (i + 1 >= p.size()) { // a trailing backslash stands for itself
            literal('\\');
            ++i;
            return true;
        }
        char c = p[i + 1];
        i += 2;
        switch (c) {
        case '(':
            // Groups are numbered from 1 in the order they open, up to NGROUPS.
            if (out.group_count == NGROUPS) {
                message_write("Too many groups");
                return false;
            }
            push(PE_GROUP_OPEN, ++out.group_count);
            open_groups.push_back(out.group_count);
            closable = false;
            return true;
        case ')':
            if (open_groups.empty()) {
                literal(')');
                return true;
            }
            // The innermost open group closes first: "\(a\(b\)\)" closes 2, then 1.
            push(PE_GROUP_CLOSE, open_groups.back());
            open_groups.pop_back();
            // A closure cannot repeat a group, so the star in "\(a\)*" is a literal.
            closable = false;
            return true;
        case '<':
            push(PE_BOW);
            closable = false;
            return true;
        case '>':
            push(PE_EOW);
            closable = false;
            return true;
        default:
            literal(c);
            return true;
        }
    }

    bool compile() {
        size_t i = 0;
        while (i < p.size()) {
            char c = p[i];
            bool ok = true;
            switch (c) {
            case '.':
                push(PE_ANY);
                closable = true;
                out.special = true;
                ++i;
                break;
            case '[':
                ++i;
                ok = compile_class(i);
                break;
            case '*':
            case '+':
            case '?':
                // With nothing to repeat, as in "*a" or "^*", the character stands for itself.
                if (closable)
                    apply_closure(c == '*' ? PC_STAR : c == '+' ? PC_PLUS : PC_QUESTION);
                else
                    literal(c);
                ++i;
                break;
            case '^':
                // An anchor only as the first byte; in "a^b" it is a literal.
                if (i == 0) {
                    push(PE_BOL);
                    closable = false;
                    out.special = true;
                } else {
                    literal(c);
                }
                ++i;
                break;
            case '$':
                // An anchor only as the last byte. An escaped "\$" does not get here, because
                // compile_escape consumes both bytes.
                if (i + 1 == p.size()) {
                    push(PE_EOL);
                    closable = false;
                    out.special = true;
                } else {
                    literal(c);
                }
                ++i;
                break;
            case '\\':
                ok = compile_escape(i);
                break;
            default:
                literal(c);
                ++i;
            }
            if (!ok) return false;
        }
        // Literals at the end of the pattern are still pending here and would be lost without
        // this.
        flush_run();
        if (!open_groups.empty()) {
            message_write("Group not ended");
            return false;
        }
        return true;
    }
};

// Only a leading string of two or more bytes gets a table, since find_next_match uses one only
// from list[0] to jump between starts.
void make_skip_first(PatternList& list) {
    if (list.empty() || list[0].kind != PE_STRING) return;
    auto t = std::make_shared<SkipTable>();
    build_skip_table(*t, list[0].text);
    list[0].kind = PE_SKIPSTR;
    list[0].skip = std::move(t);
}

} // namespace

// On failure out is left empty, with no half-built lists. Empty text succeeds with both lists
// empty.
bool compile_pattern(const std::string& text, CompiledPattern& out) {
    out = CompiledPattern{};
    Compiler c{text, out, {}, false, {}};
    if (!c.compile()) {
        out = CompiledPattern{};
        return false;
    }
    // Mirrors the element order, then the bytes of each string: "abc.de" becomes "ed", PE_ANY,
    // "cba". This has to come before make_skip_first, which changes the kind tested here and must
    // build the reverse table from the reversed text.
    out.reverse.assign(out.forward.rbegin(), out.forward.rend());
    for (PatternElement& e : out.reverse)
        if (e.kind == PE_STRING) std::reverse(e.text.begin(), e.text.end());
    make_skip_first(out.forward);
    make_skip_first(out.reverse);
    return true;
}
