// libFuzzer driver for the terminal input decoder. The decoder is a pure
// state machine, so the same bytes must give the same keys however the reads
// cut them: the input is decoded once whole and once in pieces whose sizes
// come from the first bytes, and the two outputs must agree. After the ESC
// delay runs out nothing may stay held back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "display/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte chooses the piece sizes and whether mouse moves are wanted.
    unsigned cut_seed = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    KeyDecoder whole, pieces;
    bool moves = cut_seed & 1;
    whole.set_moves_wanted(moves);
    pieces.set_moves_wanted(moves);

    std::string out_whole, out_pieces;
    whole.feed(bytes, out_whole);
    unsigned step = (cut_seed >> 1) % 7 + 1;
    for (size_t at = 0; at < bytes.size();) {
        pieces.feed(bytes.substr(at, step), out_pieces);
        at += step;
        step = step % 7 + 1;
    }
    if (out_whole != out_pieces) std::abort();

    whole.timeout(out_whole);
    pieces.timeout(out_pieces);
    if (out_whole != out_pieces) std::abort();
    if (whole.pending()) std::abort();
    return 0;
}
