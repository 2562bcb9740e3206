// The kill ring: 16 slots of killed text, each a chain of 250-byte chunks
// filled forwards (kills after the point) or backwards (kills before it).
#pragma once
#include <cstdint>
#include <string>

inline constexpr int KILL_FORWARD = 0;
inline constexpr int KILL_BACKWARD = 1;

void kill_clear_slot();
void kill_next_slot();
int kill_insert(int direction, int c);
// The kill rule: a kill that does not follow a kill starts the next slot;
// then CF_KILL is set for the running command.
void kill_rule();
std::string kill_text(size_t limit = std::string::npos); // current slot, CR for breaks
void kill_ring_reset();
// Counts the bytes ever killed, so that a reader can tell the current
// slot's text changed (the clipboard).
uint64_t kill_ring_generation(); // frees every slot (start-up and teardown)

// What the last yank inserted: bytes of all its copies, and of the last one.
long yanked_bytes_total();
int yanked_bytes_of_last_copy();
int yank(int f, int n);
int cycle_ring(int f, int n);
int delete_kill_ring(int f, int n);
