// An open-addressing table with linear probing. Removed entries are marked
// and swept when the table is rebuilt; the table is rebuilt (larger, or the
// same size without the marks) when live and removed entries fill half of it.
#include "core/line_links.hpp"

#include <cstdint>
#include <cstdlib>

namespace {

struct Slot {
    const Line* key;
    LineLinks links;
};

// Keys no line has: an empty slot and a removed entry.
const Line* const EMPTY = nullptr;
const Line* const REMOVED = reinterpret_cast<const Line*>(uintptr_t{1});

constexpr size_t FIRST_CAPACITY = 64;

struct Table {
    Slot* slots = nullptr;
    size_t capacity = 0; // a power of two
    size_t live = 0;
    size_t removed = 0;
};
Table table;

size_t home_of(const Line* lp, size_t capacity) {
    auto h = reinterpret_cast<uintptr_t>(lp) * uintptr_t{0x9e3779b97f4a7c15};
    return static_cast<size_t>(h >> 32) & (capacity - 1);
}

Slot* find(const Line* lp) {
    if (!table.slots) return nullptr;
    size_t mask = table.capacity - 1;
    for (size_t i = home_of(lp, table.capacity);; i = (i + 1) & mask) {
        Slot& s = table.slots[i];
        if (s.key == lp) return &s;
        if (s.key == EMPTY) return nullptr;
    }
}

// Puts an entry in slots that have room and no entry for lp.
void place(Slot* slots, size_t capacity, const Line* lp, LineLinks links) {
    size_t mask = capacity - 1;
    size_t i = home_of(lp, capacity);
    while (slots[i].key != EMPTY && slots[i].key != REMOVED) i = (i + 1) & mask;
    slots[i].links = links;
    slots[i].key = lp;
}

// The heap is asked directly, not through the reclaiming allocator (whose
// test seam fails requests on purpose): the text cannot do without the table.
bool rebuild(size_t capacity) {
    auto* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
    if (!slots) return false;
    for (size_t i = 0; i < table.capacity; ++i) {
        const Slot& s = table.slots[i];
        if (s.key != EMPTY && s.key != REMOVED) place(slots, capacity, s.key, s.links);
    }
    Slot* old = table.slots;
    table.slots = slots;
    table.capacity = capacity;
    table.removed = 0;
    std::free(old);
    return true;
}

} // namespace

LineLinks& line_links_of(const Line* lp) {
    Slot* s = find(lp);
    if (!s) std::abort(); // a line marked linked is always in the table
    return s->links;
}

bool line_links_add(const Line* lp, LineLinks links) {
    if ((table.live + table.removed + 1) * 2 > table.capacity) {
        size_t capacity = table.capacity ? table.capacity : FIRST_CAPACITY;
        while ((table.live + 1) * 4 > capacity) capacity *= 2;
        if (!rebuild(capacity)) return false;
    }
    place(table.slots, table.capacity, lp, links);
    ++table.live;
    return true;
}

void line_links_drop(const Line* lp) {
    if (Slot* s = find(lp)) {
        s->key = REMOVED;
        --table.live;
        ++table.removed;
    }
}

size_t line_links_count() {
    return table.live;
}
