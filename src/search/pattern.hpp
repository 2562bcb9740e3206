// The pattern engine: positions in the text stream, the skip tables and the
// skip scan for literal text, the MAGIC compiler and the matcher. Nothing
// here touches editor globals except the case tables and the word
// characters, so the engine can be driven on any line ring (the fuzz target
// and the benchmarks do).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/core.hpp"

enum Direction { FORWARD = 0, REVERSE = 1 };

// The text as one stream of characters over a line ring whose header line
// is never entered: reaching it forward is the end of the buffer.
struct TextStream {
    Line* header;
    bool exact; // EXACT mode: bytes compare as they are
    // Asked now and then during a long scan; once it says yes the scan
    // gives up and `aborted` stays set. None: never interrupted.
    bool (*interrupted)() = nullptr;
    mutable bool aborted = false;

    bool poll() const {
        if (!aborted && interrupted && interrupted()) aborted = true;
        return aborted;
    }

    bool at_end(Position p) const { return p.at_text_end(header); }
    bool at_start(Position p) const { return p.at_text_start(header); }
    // The character at p (forward reading); p must not be the end.
    static int char_at(Position p) { return p.byte_here(); }
    // Consumes one character forward; false at the end of the buffer.
    bool step_forward(Position& p) const { return p.next_byte(header); }
    // Consumes the character before p; false at the start of the buffer.
    bool step_back(Position& p) const { return p.previous_byte(header); }
    // Reads the next character in the direction and moves over it.
    bool next_char(Position& p, Direction dir, int& c) const {
        if (dir == FORWARD) {
            if (at_end(p)) return false;
            c = char_at(p);
            return step_forward(p);
        }
        if (!step_back(p)) return false;
        c = char_at(p);
        return true;
    }
    bool advance(Position& p, long n) const; // n characters forward
    bool retreat(Position& p, long n) const; // n characters backward
    bool chars_equal(int a, int b) const;
};

inline constexpr int SKIP_MAX = 127; // longest pattern

struct SkipTable {
    int first_shift = 0;
    int last_index = -1; // pattern length minus 1
    int shifts[256] = {};
    std::string text; // the pattern it was built from
};

void build_skip_table(SkipTable& t, const std::string& pattern);
// Finds the first place at or after `from` in the direction where the
// table's text lies (read along the direction). Forward, `at` is the text
// start and `after` the position past it; in reverse `at` is the text-order
// end and `after` the text-order start.
bool skip_scan(const TextStream& ts, const SkipTable& t, Direction dir, Position from, Position& at,
               Position& after);

enum PatternKind : uint16_t {
    PE_END = 0,
    PE_SKIPSTR = 1,
    PE_STRING = 2,
    PE_CHAR = 3,
    PE_ANY = 4,
    PE_CLASS = 5,
    PE_NCLASS = 6,
    PE_BOL = 7,
    PE_EOL = 8,
    PE_BOW = 9,
    PE_EOW = 10,
    PE_GROUP_OPEN = 11,
    PE_GROUP_CLOSE = 12,
    PE_GROUP_TEXT = 13, // replacement only
    PE_MATCH_TEXT = 14, // replacement only
};
inline constexpr uint16_t PC_STAR = 0x100;
inline constexpr uint16_t PC_PLUS = 0x200;
inline constexpr uint16_t PC_QUESTION = 0x400;
inline constexpr uint16_t PC_MASK = 0x700;

using ClassBitmap = std::array<uint8_t, 32>;

struct PatternElement {
    uint16_t kind = PE_END;              // the element kind, closure bits in 8-10
    int value = 0;                       // character or group number
    std::string text;                    // PE_STRING
    std::shared_ptr<ClassBitmap> bitmap; // PE_CLASS, PE_NCLASS
    std::shared_ptr<SkipTable> skip;     // PE_SKIPSTR
    int type() const { return kind & 0xff; }
    int closure() const { return kind & PC_MASK; }
};
using PatternList = std::vector<PatternElement>;

inline constexpr int NGROUPS = 9;

struct CompiledPattern {
    PatternList forward, reverse;
    bool special = false;
    int group_count = 0;
};

// Compiles a MAGIC pattern; on failure shows the reason and returns false.
bool compile_pattern(const std::string& text, CompiledPattern& out);

// What one match covered: text-order start, length in characters, and the
// per-group start and length.
struct MatchRecord {
    Position start;
    long length = 0;
    Position group_start[NGROUPS + 1];
    long group_open_len[NGROUPS + 1] = {};
    long group_close_len[NGROUPS + 1] = {};
    long group_length(int g) const {
        long d = group_close_len[g] - group_open_len[g];
        return d < 0 ? -d : d;
    }
};

// Matches the list from index `first` at p along the direction, with `len`
// characters already matched; on success p is where matching stopped.
bool match_list(const TextStream& ts, const PatternList& list, size_t first, Direction dir,
                Position& p, long& len, MatchRecord& rec);

// Finds the next match starting at `from` (never begun at the end of the
// buffer forward, nor at its start in reverse). `begin` is where the
// attempt began, `finish` where it ended (in the direction of travel).
bool find_next_match(const TextStream& ts, const PatternList& list, Direction dir, Position from,
                     Position& begin, Position& finish, MatchRecord& rec);

// Does the one-character element (PE_CHAR .. PE_NCLASS) accept c? Does the
// position test (PE_BOL .. PE_EOW) hold at q?
bool element_accepts(const TextStream& ts, const PatternElement& e, int c);
bool assertion_holds(const PatternElement& e, Position q);

// The matches of the backtracking matcher found by running every choice
// side by side: the cost is the text passed times the list's length. The
// list runs from index `first`, with `len0` characters matched already;
// anchored, only an attempt begun at `from` counts, else the first match
// from there on as find_next_match finds it.
bool vm_find(const TextStream& ts, const PatternList& list, size_t first, Direction dir,
             Position from, bool anchored, long len0, Position& begin, Position& finish,
             MatchRecord& rec);

// The text of `length` characters from p, line ends as CR.
std::string text_from(const TextStream& ts, Position p, long length);
