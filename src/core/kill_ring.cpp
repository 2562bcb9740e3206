// The kill ring: 16 slots, each a chain of 250-byte chunks. A forward kill
// appends in the tail chunk, a backward kill prepends in the head chunk, so
// a run of kills in either direction reads as one text and nothing is ever
// copied. Yank, cycle-ring and yank-pop only read the slots.
#include "core/kill_ring.hpp"

#include <cstdlib>

#include "core/alloc.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "core/services.hpp"
#include "core/window.hpp"

namespace {

constexpr int NRING = 16;
constexpr int CHUNK_DATA = 250;

struct KillChunk {
    KillChunk* next;
    char data[CHUNK_DATA];
};

struct KillRing {
    int index = 0;
    KillChunk* head[NRING] = {};
    KillChunk* tail[NRING] = {};
    int tail_used[NRING];
    int head_skip[NRING] = {};
    KillRing() {
        for (int& used : tail_used) used = CHUNK_DATA;
    }
};

KillRing ring;
int yanked_count = 0;  // bytes of the last copy the last yank inserted
long yanked_total = 0; // bytes of all its copies

void free_slot(int i) {
    for (KillChunk* kp = ring.head[i]; kp;) {
        KillChunk* next = kp->next;
        std::free(kp);
        kp = next;
    }
    ring.head[i] = ring.tail[i] = nullptr;
    ring.head_skip[i] = 0;
    ring.tail_used[i] = CHUNK_DATA;
}

void free_ring() {
    for (int i = 0; i < NRING; ++i) free_slot(i);
    ring.index = 0;
    yanked_count = 0;
    yanked_total = 0;
}

StateReset reset_ring(free_ring);

KillChunk* new_chunk() {
    auto* kp = static_cast<KillChunk*>(alloc_or_reclaim(sizeof(KillChunk)));
    if (!kp) {
        notice("%%Out of memory");
        return nullptr;
    }
    kp->next = nullptr;
    return kp;
}

bool slot_empty(int i) {
    return ring.head[i] == nullptr;
}

// Calls f for every byte of slot i in order.
template <class F> void for_each_killed_byte(int i, F f) {
    for (KillChunk* kp = ring.head[i]; kp; kp = kp->next) {
        int from = kp == ring.head[i] ? ring.head_skip[i] : 0;
        int to = kp == ring.tail[i] ? ring.tail_used[i] : CHUNK_DATA;
        for (int j = from; j < to; ++j)
            if (!f(kp->data[j])) return;
    }
}

} // namespace

namespace {
uint64_t killed_bytes = 0;
}

void kill_clear_slot() {
    free_slot(ring.index);
}

void kill_next_slot() {
    ring.index = (ring.index + 1) % NRING;
    kill_clear_slot();
}

uint64_t kill_ring_generation() {
    return killed_bytes;
}

int kill_insert(int direction, int c) {
    int i = ring.index;
    ++killed_bytes;
    if (direction == KILL_FORWARD) {
        if (ring.tail_used[i] >= CHUNK_DATA) {
            KillChunk* kp = new_chunk();
            if (!kp) return FALSE;
            if (!ring.head[i]) ring.head[i] = kp;
            if (ring.tail[i]) ring.tail[i]->next = kp;
            ring.tail[i] = kp;
            ring.tail_used[i] = 0;
        }
        ring.tail[i]->data[ring.tail_used[i]++] = static_cast<char>(c);
        return TRUE;
    }
    if (ring.head_skip[i] == 0) {
        KillChunk* kp = new_chunk();
        if (!kp) return FALSE;
        if (slot_empty(i)) {
            ring.head[i] = ring.tail[i] = kp;
            ring.tail_used[i] = CHUNK_DATA;
        } else {
            kp->next = ring.head[i];
            ring.head[i] = kp;
        }
        ring.head_skip[i] = CHUNK_DATA;
    }
    ring.head[i]->data[--ring.head_skip[i]] = static_cast<char>(c);
    return TRUE;
}

void kill_rule() {
    if (!(ed.last_command_flags & CF_KILL)) kill_next_slot();
    ed.this_command_flags |= CF_KILL;
}

std::string kill_text(size_t limit) {
    std::string text;
    for_each_killed_byte(ring.index, [&](char c) {
        if (text.size() >= limit) return false;
        text += c;
        return true;
    });
    return text;
}

void kill_ring_reset() {
    free_ring();
}

int yank(int, int n) {
    if (in_view_mode()) return view_refusal();
    if (n < 0) return FALSE;
    int i = ring.index;
    yanked_total = 0;
    if (slot_empty(i)) {
        yanked_count = 0;
        return TRUE;
    }
    Window* wp = ed.current_window;
    // With $yankflag the point goes back to the start of the yanked text:
    // remember the line before it, which the insertions do not replace.
    Line* before = wp->dot.line->prev();
    int32_t offset = wp->dot.offset;
    // A failed insertion (memory ran out) ends the yank: the copies after
    // it would fail the same way, each with its own message.
    int status = TRUE;
    while (n-- > 0 && status == TRUE) {
        if (yanked_total > 0 && abort_key_was_typed()) {
            status = stop_for_abort_key();
            break;
        }
        yanked_count = 0;
        for_each_killed_byte(i, [&](char c) {
            status = c == '\r' ? line_newline() : line_insert(1, static_cast<unsigned char>(c));
            if (status != TRUE) return false;
            ++yanked_count;
            ++yanked_total;
            return true;
        });
    }
    if (settings.yankflag) {
        wp->dot = {before->next(), offset};
        wp->flags |= UPD_MOVE;
    }
    ed.this_command_flags |= CF_YANK;
    return status;
}

namespace {
void step_back_to_full_slot() {
    int start = ring.index;
    do {
        ring.index = (ring.index + NRING - 1) % NRING;
    } while (slot_empty(ring.index) && ring.index != start);
}
} // namespace

int cycle_ring(int f, int n) {
    if (!f || n == 0) return TRUE;
    // A negative count steps as many times as its size. After the first
    // step the index only visits the non-empty slots, in a cycle as long as
    // their number, so whole turns are skipped and the loop stays short.
    long steps = n < 0 ? -static_cast<long>(n) : n;
    step_back_to_full_slot();
    int full = 0;
    for (int i = 0; i < NRING; ++i) full += !slot_empty(i);
    if (full > 0)
        steps = (steps - 1) % full;
    else
        steps = 0;
    while (steps-- > 0) step_back_to_full_slot();
    return TRUE;
}

long yanked_bytes_total() {
    return yanked_total;
}

int yanked_bytes_of_last_copy() {
    return yanked_count;
}

int delete_kill_ring(int, int) {
    for (int k = 0; k < NRING; ++k) kill_next_slot();
    notice("[Kill ring cleared]");
    return TRUE;
}
