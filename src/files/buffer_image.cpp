// The buffer image writer. It shares the line-end rules and the cipher with
// the normal save so that a .save or recovery file of a buffer holds
// exactly the bytes its save would have written.
#include "files/buffer_image.hpp"

#include <cerrno>
#include <cstring>

#include "core/core.hpp"
#include "files/cipher.hpp"
#include "files/lock.hpp"
#include "files/sysio.hpp"

namespace {

constexpr size_t BLOCK = 64 * 1024;
char block[BLOCK];
size_t used = 0;
bool failed = false;
int failed_errno = 0;

void flush_block(int fd) {
    size_t done = 0;
    while (done < used && !failed) {
        ssize_t put = sys_write(fd, block + done, used - done);
        if (put <= 0) {
            failed = true;
            failed_errno = put < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<size_t>(put);
        }
    }
    used = 0;
}

void emit(int fd, const char* text, size_t n, bool encipher) {
    while (n > 0 && !failed) {
        if (used == BLOCK) flush_block(fd);
        size_t k = BLOCK - used < n ? BLOCK - used : n;
        std::memcpy(block + used, text, k);
        if (encipher) cipher_apply(block + used, k);
        used += k;
        text += k;
        n -= k;
    }
}

// The cipher left where save-file leaves it before the first line: the
// stored key deciphered, then enciphered again from the start value.
bool seed_cipher(const Buffer* bp) {
    static char key[256];
    size_t n = bp->crypt_key.size();
    if (n == 0 || n > sizeof key) return false;
    std::memcpy(key, bp->crypt_key.data(), n);
    cipher_reset(CIPHER_START);
    cipher_apply(key, n);
    cipher_reset(CIPHER_START);
    cipher_apply(key, n);
    explicit_bzero(key, sizeof key);
    return true;
}

// A line with its own line end; one that had none in its file gets one
// unless it is the very last. A non-empty $lterm ends every line.
void emit_line(int fd, const Buffer* bp, const Line* lp, bool last, bool encipher) {
    emit(fd, lp->text(), static_cast<size_t>(lp->used()), encipher);
    auto end = static_cast<LineEnd>(lp->end());
    if (end == LE_NONE && !last) end = inherited_line_end(lp, bp->header_line);
    std::string_view terminator = settings.lterm.empty() ? line_end_text(end) : settings.lterm;
    emit(fd, terminator.data(), terminator.size(), false);
}

const char* reason_of(int error) {
    switch (error) {
    case ENOSPC:
        return "no space left on the device";
    case EDQUOT:
        return "disk quota exceeded";
    case EIO:
        return "input/output error";
    case EFBIG:
        return "file too large";
    case EROFS:
        return "read-only file system";
    default:
        return "write error";
    }
}

// The line that comes after lp in the file, moving the cursor's part on;
// nullptr at the end.
const Line* following(const Buffer* bp, int& part, const Line* lp) {
    const Line* hp = bp->header_line;
    if (lp) {
        const Line* next = lp->next();
        if (part == 1 && next != hp) return next;
        if (part != 1 && next) return next;
    }
    for (++part; part <= 2; ++part) {
        const Line* first = part == 0   ? bp->hidden_top
                            : part == 1 ? (hp->next() != hp ? hp->next() : nullptr)
                                        : bp->hidden_bottom;
        if (first) return first;
    }
    return nullptr;
}

bool never_stop() {
    return false;
}

} // namespace

ImageStep write_buffer_image_part(int fd, const Buffer* bp, ImageCursor& at, bool (*stop)(),
                                  const char** why) {
    used = 0;
    failed = false;
    bool encipher = (bp->modes & MD_CRYPT) != 0;
    if (at.part < 0) {
        // Writing it in the clear would give the secret away.
        if (encipher && !seed_cipher(bp)) {
            *why = "enciphered buffer without a key";
            return IMAGE_FAILED;
        }
        at.line = following(bp, at.part, nullptr);
    } else if (encipher) {
        cipher_resume(at.cipher);
    }
    for (int n = 1; at.line && !failed; ++n) {
        int part = at.part;
        const Line* next = following(bp, part, at.line);
        emit_line(fd, bp, at.line, next == nullptr, encipher);
        at.line = next;
        at.part = part;
        if (n % 16 == 0 && stop()) break;
    }
    flush_block(fd);
    if (encipher) at.cipher = cipher_snapshot();
    if (failed) {
        *why = reason_of(failed_errno);
        return IMAGE_FAILED;
    }
    return at.line ? IMAGE_MORE : IMAGE_DONE;
}

bool write_buffer_image(int fd, const Buffer* bp, const char** why) {
    ImageCursor at;
    return write_buffer_image_part(fd, bp, at, never_stop, why) == IMAGE_DONE;
}

namespace {

// The emergency save writes through this writer and releases the locks
// through the lock layer.
const bool registered = [] {
    set_emergency_writer(write_buffer_image);
    set_emergency_lock_release(release_locks_on_signal);
    return true;
}();

} // namespace
