// Column cache: for a few recently asked lines, marks every few hundred
// bytes along the line, each a byte offset that begins a character whatever
// follows it (it comes just after an ASCII byte) with its display column.
// A column is the nearest mark's column plus the width of the bytes after
// it. The marks stay while the text before them is unchanged: no change at
// all since, or one insertion or deletion on the same line at or after
// them (typing drops only the marks after the point). So a key typed at the
// end of a 50 MB line costs what it costs in an empty line.
#include "display/column_cache.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/core.hpp"

namespace {

struct LineIndex {
    const Line* line = nullptr;
    uint64_t change = 0;
    int hardtab = 0;
    bool disphigh = false;
    bool utf8 = false;
    std::vector<ColumnMark> marks; // by offset; marks[0] is {0, 0}
};

constexpr int ENTRIES = 4;       // lines indexed at once (a few windows)
constexpr int32_t STEP = 512;    // bytes between marks
constexpr int32_t LOOK_BACK = 8; // bytes searched back for a mark's place
constexpr int32_t RUN_MAX = STEP + 2 * LOOK_BACK;

std::array<LineIndex, ENTRIES> entries;
int next_victim = 0;
StateReset reset_columns([] {
    entries = {};
    next_victim = 0;
});

bool same_settings(const LineIndex& e) {
    return e.hardtab == settings.hardtab && e.disphigh == settings.disphigh &&
           e.utf8 == utf8_mode();
}

// Brings e up to the current text: marks after a change on its line go,
// anything else empties it.
void revalidate(LineIndex& e) {
    if (e.change == last_text_change.count) return;
    if (e.change + 1 == last_text_change.count && last_text_change.line == e.line) {
        int32_t from = last_text_change.from;
        while (e.marks.size() > 1 && e.marks.back().offset > from) e.marks.pop_back();
    } else {
        e.marks.assign(1, ColumnMark{});
    }
    e.change = last_text_change.count;
}

LineIndex& index_of(const Line* lp) {
    for (LineIndex& e : entries)
        if (e.line == lp && same_settings(e)) {
            revalidate(e);
            return e;
        }
    LineIndex& e = entries[static_cast<size_t>(next_victim)];
    next_victim = (next_victim + 1) % ENTRIES;
    e.line = lp;
    e.change = last_text_change.count;
    e.hardtab = settings.hardtab;
    e.disphigh = settings.disphigh;
    e.utf8 = utf8_mode();
    e.marks.assign(1, ColumnMark{});
    return e;
}

// Printable ASCII takes one column a byte in every display mode; most long
// lines are nothing else, and are measured at the speed of memory.
bool plain_ascii(const char* text, int32_t n) {
    unsigned other = 0; // branch-free, so that the loop runs on vectors
    for (int32_t i = 0; i < n; ++i)
        other |= static_cast<unsigned char>(static_cast<unsigned char>(text[i]) - 0x20) > 0x5e;
    return other == 0;
}

// Width of lp's bytes [from, to) (at most RUN_MAX) when they start at column
// `col`, measured by the one column function on a copy placed at the same
// tab phase (the padding spaces are one column each).
int run_width(const Line* lp, int32_t from, int32_t to, int col) {
    if (plain_ascii(lp->text() + from, to - from)) return to - from;
    int32_t pad = settings.hardtab > 0 ? col % settings.hardtab : 0;
    pad = std::min(pad, RUN_MAX);
    int32_t n = to - from;
    static std::vector<char> store;
    store.resize(HEAP_LINE_HEAD + static_cast<size_t>(RUN_MAX + RUN_MAX));
    Line* copy = heap_line_in(store.data(), pad + n, pad + n);
    std::memset(copy->text(), ' ', static_cast<size_t>(pad));
    std::memcpy(copy->text() + pad, lp->text() + from, static_cast<size_t>(n));
    return column_of(copy, pad + n) - pad;
}

bool after_ascii(const Line* lp, int32_t k) {
    return static_cast<unsigned char>(lp->text()[k - 1]) < 0x80;
}

// Adds the mark about STEP bytes after the last one; false when the line
// ends first or no place for a mark is near (a long run of non-ASCII bytes,
// which is then walked whole).
bool extend(LineIndex& e, const Line* lp) {
    ColumnMark last = e.marks.back();
    int32_t target = last.offset + STEP;
    if (target >= lp->used()) return false;
    int32_t k = target;
    while (k > target - LOOK_BACK && !after_ascii(lp, k)) --k;
    if (!after_ascii(lp, k)) return false;
    e.marks.push_back({k, last.col + run_width(lp, last.offset, k, last.col)});
    return true;
}

ColumnMark last_mark_before(const LineIndex& e, int32_t offset) {
    auto it = std::upper_bound(e.marks.begin(), e.marks.end(), offset,
                               [](int32_t o, const ColumnMark& m) { return o < m.offset; });
    return *(it - 1);
}

} // namespace

int line_column(const Line* lp, int32_t offset) {
    offset = std::clamp(offset, 0, lp->used());
    if (offset <= RUN_MAX) return column_of(lp, offset);
    LineIndex& e = index_of(lp);
    while (offset - e.marks.back().offset > STEP && extend(e, lp)) {
    }
    ColumnMark m = last_mark_before(e, offset);
    if (offset - m.offset > RUN_MAX) return column_of(lp, offset);
    return m.col + run_width(lp, m.offset, offset, m.col);
}

ColumnMark line_column_start(const Line* lp, int col) {
    if (lp->used() <= RUN_MAX) return {};
    LineIndex& e = index_of(lp);
    while (e.marks.back().col <= col && extend(e, lp)) {
    }
    // Columns grow with offsets: the last mark not past `col`.
    auto it = std::upper_bound(e.marks.begin(), e.marks.end(), col,
                               [](int c, const ColumnMark& m) { return c < m.col; });
    return *(it - 1);
}
