// The reclaiming allocator: long-lived objects are allocated through it so
// that, when the heap refuses, old undo history is given up and the request
// retried.
#pragma once
#include <cstddef>
#include <string_view>

void* alloc_or_reclaim(std::size_t size);
void* realloc_or_reclaim(void* block, std::size_t size);
char* dup_string(std::string_view text); // NUL-terminated copy, free() it

// Test seam: the next `count` heap requests made through the wrappers fail
// (before any reclaim), then requests succeed again. `every` > 0 instead makes
// every every-th request fail until reset with fail_every(0).
void fail_next_allocations(int count);
void fail_every_allocation(int every);
