// A buffer's whole text as save-file would put it in its file (every line
// with its line end, hidden lines of a narrowed buffer included, enciphered
// in CRYPT mode), written to an open descriptor. Used where the normal save
// cannot run: the emergency save inside a signal handler and the recovery
// files written between keys.
#pragma once

struct Buffer;

// Async-signal-safe: plain write(2) of a static block, no allocation. On
// failure returns false and leaves a short reason in *why.
bool write_buffer_image(int fd, const Buffer* bp, const char** why);
