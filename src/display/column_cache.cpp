// Column cache: the columns of a few recent points, each with a checkpoint
// a little before the point where the column is known and does not depend
// on the bytes after it. While the text before the checkpoint is unchanged
// (no change at all since, or only an insertion at or after it on the same
// line), the column of a point after the checkpoint is the checkpoint's
// column plus the width of the few bytes between: typing at the end of a
// line of 50 MB costs what it costs in an empty line.
#include "display/column_cache.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/line.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"
#include "input/editor.hpp"

namespace {

struct Entry {
    const Line* line = nullptr;
    int32_t offset = 0; // the checkpoint
    int col = 0;        // its column
    uint64_t change = 0;
    int hardtab = 0;
    bool disphigh = false;
};

constexpr int ENTRIES = 4; // one per point being shown, a few windows
constexpr int32_t SEGMENT_MAX = 256;
constexpr int32_t LOOK_BACK = 8; // bytes searched back for a checkpoint

std::array<Entry, ENTRIES> entries;
int next_victim = 0;
StateReset reset_columns([] {
    entries = {};
    next_victim = 0;
});

bool text_before_unchanged(const Entry& e) {
    if (e.hardtab != settings.hardtab || e.disphigh != settings.disphigh) return false;
    if (e.change == last_text_change.count) return true;
    return e.change + 1 == last_text_change.count && last_text_change.line == e.line &&
           last_text_change.from >= e.offset;
}

// Width of lp's bytes [from, to) when they start at column `col`, measured
// by the one column function on a copy placed at the same tab phase
// (padding spaces are one column each); -1 when the run is too long.
int run_width(const Line* lp, int32_t from, int32_t to, int col) {
    int32_t pad = settings.hardtab > 0 ? col % settings.hardtab : 0;
    int32_t n = to - from;
    if (n > SEGMENT_MAX || pad > SEGMENT_MAX) return -1;
    alignas(Line) char store[sizeof(Line) + 2 * SEGMENT_MAX];
    auto* copy = reinterpret_cast<Line*>(store);
    copy->next = copy->prev = copy;
    copy->size = static_cast<uint32_t>(pad + n);
    copy->carved = 1;
    copy->used = pad + n;
    std::memset(copy->text(), ' ', static_cast<size_t>(pad));
    std::memcpy(copy->text() + pad, lp->text() + from, static_cast<size_t>(n));
    return column_of(copy, pad + n) - pad;
}

bool high(const Line* lp, int32_t i) {
    return static_cast<unsigned char>(lp->text()[i]) >= 0x80;
}

// A checkpoint at or shortly before `offset`: a position just after an
// ASCII byte (or the line start), which starts a character whatever
// follows. Its column is worked back from the point's column: the bytes
// between are not ASCII, so no tab, and their width does not depend on
// where they start. Without such a position near, the line start is the
// checkpoint (a long run of non-ASCII bytes is walked again).
void remember(Entry& e, const Line* lp, int32_t offset, int col) {
    int32_t k = offset;
    while (k > 0 && offset - k < LOOK_BACK && high(lp, k - 1)) --k;
    int back_col = col;
    if (k > 0 && high(lp, k - 1)) {
        k = 0;
        back_col = 0;
    } else if (k != offset) {
        back_col = col - run_width(lp, k, offset, 0);
    }
    e = Entry{lp, k, back_col, last_text_change.count, settings.hardtab, settings.disphigh};
}

} // namespace

int point_column(const Window* wp) {
    const Line* lp = wp->dot_line;
    int32_t offset = std::min(wp->dot_offset, lp->used);
    for (Entry& e : entries) {
        if (e.line != lp || !text_before_unchanged(e) || offset < e.offset) continue;
        int width = run_width(lp, e.offset, offset, e.col);
        if (width < 0) continue;
        int col = e.col + width;
        remember(e, lp, offset, col);
        return col;
    }
    int col = column_of(lp, offset);
    Entry& victim = entries[static_cast<size_t>(next_victim)];
    next_victim = (next_victim + 1) % ENTRIES;
    remember(victim, lp, offset, col);
    return col;
}
