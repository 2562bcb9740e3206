// A buffer's whole text as save-file would put it in its file (every line
// with its line end, hidden lines of a narrowed buffer included, enciphered
// in CRYPT mode), written to an open descriptor. Used where the normal save
// cannot run: the emergency save inside a signal handler and the recovery
// files written between keys.
#pragma once
#include "files/cipher.hpp"

struct Buffer;
struct Line;

// Async-signal-safe: plain write(2) of a static block, no allocation. On
// failure returns false and leaves a short reason in *why.
bool write_buffer_image(int fd, const Buffer* bp, const char** why);

// The same, a piece at a time: where the next line comes from, and the
// cipher's state there. The buffer must not change between pieces.
struct ImageCursor {
    int part = -1; // -1 not started; 0 hidden above, 1 the ring, 2 hidden below; 3 done
    const Line* line = nullptr;
    CipherSnapshot cipher{};
};
enum ImageStep { IMAGE_MORE, IMAGE_DONE, IMAGE_FAILED };
// Writes lines until the buffer ends or stop() says so (asked every few
// lines); everything taken is written out before it returns.
ImageStep write_buffer_image_part(int fd, const Buffer* bp, ImageCursor& at, bool (*stop)(),
                                  const char** why);
