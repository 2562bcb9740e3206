// The line cipher and the buffer key. The constants below define the file
// format of enciphered files: changing any of them makes every file written
// before unreadable.
//
//   start value   CIPHER_START (cipher.hpp): running value and step counter
//                 both start from it
//   fold          the running value is limited to 29 bits, the three bits
//                 above them being added back into the low bits, so the
//                 folded value is never negative
//   step limit    the step counter counts up and starts again from 0 once it
//                 passes 1021
//   multiplier    the running value is multiplied by 37 at every step
//
// For a byte c in 32..126 with k = folded value mod 95 the output is
// e = (k - (c - 32)) mod 95 + 32; the same k turns e back into c, and the
// state moves on by c XOR e, which is the same both ways, so enciphering and
// deciphering go through the same states. Other bytes pass unchanged and do
// not move the state.
#include "files/cipher.hpp"

#include <algorithm>
#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/fileio.hpp"
#include "files/files.hpp"
#include "input/input.hpp"

namespace {

constexpr uint32_t FOLD_BITS = 29;
constexpr uint32_t FOLD_MASK = (1u << FOLD_BITS) - 1;
constexpr uint32_t STEP_LIMIT = 1021;
constexpr uint32_t MULTIPLIER = 37;

struct CipherState {
    uint32_t value = 0;
    uint32_t step = 0;
};
CipherState cs;
StateReset reset_cipher([] { cs = CipherState{}; });

uint32_t fold(uint32_t v) {
    return ((v & FOLD_MASK) + (v >> FOLD_BITS)) & FOLD_MASK;
}

// Overwrites a clear key before its memory is given back.
void wipe(std::string& s) {
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

std::string encipher_key(std::string clear) {
    cipher_reset(CIPHER_START);
    cipher_apply(clear.data(), clear.size());
    return clear;
}

// The hidden key prompt; stores the enciphered key in the current buffer.
int ask_key() {
    std::string key;
    bool echo = settings.disinp;
    settings.disinp = false;
    int status = prompt_line("Encryption String: ", key, NREPLY_SHORT);
    settings.disinp = echo;
    if (status != TRUE) {
        wipe(key);
        return status;
    }
    ed.current_buffer->crypt_key = encipher_key(key);
    wipe(key);
    // The key was typed on the message line; leave nothing of it there.
    message_write(" ");
    return TRUE;
}

} // namespace

void cipher_reset(int32_t start) {
    cs.value = static_cast<uint32_t>(start);
    cs.step = static_cast<uint32_t>(start);
}

CipherSnapshot cipher_snapshot() {
    return {cs.value, cs.step};
}

void cipher_resume(CipherSnapshot state) {
    cs.value = state.value;
    cs.step = state.step;
}

void cipher_apply(char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        int c = static_cast<unsigned char>(bytes[i]);
        if (c < 32 || c > 126) continue;
        uint32_t k = fold(cs.value);
        int e = ((static_cast<int>(k % 95) - (c - 32)) % 95 + 95) % 95 + 32;
        if (++cs.step > STEP_LIMIT) cs.step = 0;
        cs.value = k * MULTIPLIER + static_cast<uint32_t>(c ^ e) + cs.step;
        bytes[i] = static_cast<char>(e);
    }
}

std::string prepare_crypt_key(const std::string& clear_key) {
    return encipher_key(clear_key);
}

int prepare_crypt_key() {
    file_set_cipher(false);
    Buffer* bp = ed.current_buffer;
    if (!(bp->modes & MD_CRYPT)) return TRUE;
    if (bp->crypt_key.empty()) {
        int status = ask_key();
        if (status != TRUE) return status;
    }
    // Deciphering the stored key and enciphering it again leaves the cipher
    // in the state that enciphering the clear key reached: the file's text
    // continues from there.
    std::string key = bp->crypt_key;
    cipher_reset(CIPHER_START);
    cipher_apply(key.data(), key.size());
    cipher_reset(CIPHER_START);
    cipher_apply(key.data(), key.size());
    wipe(key);
    file_set_cipher(true);
    return TRUE;
}

int set_encryption_key(int, int) {
    return ask_key();
}
