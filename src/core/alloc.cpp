// The reclaiming allocator. When the heap refuses a request, the oldest undo
// entry of the least recently used buffer is given up and the request
// retried, until no buffer has history left to give.
#include "core/alloc.hpp"

#include <cstdlib>
#include <cstring>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/undo.hpp"

namespace {
int fail_count = 0;  // fail this many upcoming heap requests
int fail_period = 0; // or fail every fail_period-th request
long request_number = 0;

bool injected_failure() {
    ++request_number;
    if (fail_count > 0) {
        --fail_count;
        return true;
    }
    return fail_period > 0 && request_number % fail_period == 0;
}

// Gives up one undo entry somewhere; false when nothing is left to give.
bool reclaim_one() {
    for (;;) {
        Buffer* victim = least_recently_used_buffer();
        if (!victim) return false;
        if (!has_undo_history(victim)) {
            victim->last_used = 0;
            continue;
        }
        drop_oldest_undo(victim);
        return true;
    }
}

StateReset reset_alloc([] {
    fail_count = 0;
    fail_period = 0;
    request_number = 0;
});
} // namespace

void fail_next_allocations(int count) {
    fail_count = count;
}
void fail_every_allocation(int every) {
    fail_period = every;
    request_number = 0;
}

void* alloc_or_reclaim(std::size_t size) {
    for (;;) {
        void* block = injected_failure() ? nullptr : std::malloc(size ? size : 1);
        if (block) return block;
        if (!reclaim_one()) return nullptr;
    }
}

void* realloc_or_reclaim(void* block, std::size_t size) {
    if (!block) return alloc_or_reclaim(size);
    for (;;) {
        void* grown = injected_failure() ? nullptr : std::realloc(block, size ? size : 1);
        if (grown) return grown;
        if (!reclaim_one()) return nullptr;
    }
}

char* dup_string(std::string_view text) {
    char* copy = static_cast<char*>(alloc_or_reclaim(text.size() + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}
