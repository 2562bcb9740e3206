// The line cipher: a symmetric stream cipher over the printable bytes
// 32..126, keyed by the buffer's key. One routine enciphers and deciphers.
#pragma once
#include <cstddef>
#include <cstdint>

// The start value every transfer and every stored key begins from.
inline constexpr int32_t CIPHER_START = 0x1b3c5d7e;

void cipher_reset(int32_t start);
// The running state, for a transfer that is done in pieces with other
// transfers in between (recovery files).
struct CipherSnapshot {
    uint32_t value, step;
};
CipherSnapshot cipher_snapshot();
void cipher_resume(CipherSnapshot state);
void cipher_apply(char* bytes, size_t length);
// TRUE, or the status of the key prompt when a CRYPT buffer had no key yet.
// Leaves the cipher seeded for the transfer that follows.
int prepare_crypt_key();
