// An open-addressing table with linear probing. Removed entries are marked
// and swept when the table is rebuilt; the table is rebuilt (larger, or the
// same size without the marks) when live and removed entries fill half of it.
// The slots and their count are one allocation behind one pointer, so that
// a signal handler reading the table sees the old one or the new one whole.
#include "core/line_links.hpp"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

struct Slot {
    const Line* key;
    LineLinks links;
};

struct Slots {
    size_t capacity; // a power of two
    Slot* at() { return reinterpret_cast<Slot*>(this + 1); }
};

// Keys no line has: an empty slot and a removed entry.
const Line* const EMPTY = nullptr;
const Line* const REMOVED = reinterpret_cast<const Line*>(uintptr_t{1});

constexpr size_t FIRST_CAPACITY = 64;

struct Table {
    std::atomic<Slots*> slots{nullptr};
    size_t live = 0;
    size_t removed = 0;
};
Table table;

size_t home_of(const Line* lp, size_t capacity) {
    auto h = reinterpret_cast<uintptr_t>(lp) * uintptr_t{0x9e3779b97f4a7c15};
    return static_cast<size_t>(h >> 32) & (capacity - 1);
}

Slot* find(const Line* lp) {
    Slots* s = table.slots.load(std::memory_order_relaxed);
    if (!s) return nullptr;
    size_t mask = s->capacity - 1;
    for (size_t i = home_of(lp, s->capacity);; i = (i + 1) & mask) {
        Slot& slot = s->at()[i];
        if (slot.key == lp) return &slot;
        if (slot.key == EMPTY) return nullptr;
    }
}

// Puts an entry in slots that have room and no entry for lp: the links
// are in place before the key says the entry is there.
void place(Slots* s, const Line* lp, LineLinks links) {
    size_t mask = s->capacity - 1;
    size_t i = home_of(lp, s->capacity);
    while (s->at()[i].key != EMPTY && s->at()[i].key != REMOVED) i = (i + 1) & mask;
    s->at()[i].links = links;
    std::atomic_signal_fence(std::memory_order_release);
    s->at()[i].key = lp;
}

// The heap is asked directly, not through the reclaiming allocator (whose
// test seam fails requests on purpose): the text cannot do without the table.
bool rebuild(size_t capacity) {
    auto* fresh = static_cast<Slots*>(std::calloc(1, sizeof(Slots) + capacity * sizeof(Slot)));
    if (!fresh) return false;
    fresh->capacity = capacity;
    Slots* old = table.slots.load(std::memory_order_relaxed);
    if (old)
        for (size_t i = 0; i < old->capacity; ++i) {
            const Slot& slot = old->at()[i];
            if (slot.key != EMPTY && slot.key != REMOVED) place(fresh, slot.key, slot.links);
        }
    std::atomic_signal_fence(std::memory_order_release);
    table.slots.store(fresh, std::memory_order_relaxed);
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
    Slots* s = table.slots.load(std::memory_order_relaxed);
    size_t capacity = s ? s->capacity : 0;
    if ((table.live + table.removed + 1) * 2 > capacity) {
        capacity = capacity ? capacity : FIRST_CAPACITY;
        while ((table.live + 1) * 4 > capacity) capacity *= 2;
        if (!rebuild(capacity)) return false;
    }
    place(table.slots.load(std::memory_order_relaxed), lp, links);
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
