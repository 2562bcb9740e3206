// Finding line ends in a block of text read from a file, for the reader of
// fileio.cpp and the reader threads of threaded_read.cpp.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>

// The next LF and the next CR of a block are each remembered until the read
// position passes them, so that a file of CR-only line ends is not searched
// to the end of the block for every line, nor a file without any CR more
// than once per block.
class LineEndScan {
  public:
    // The block's bytes changed (a new block was read, or moved).
    void forget() { lf_known_ = cr_known_ = false; }
    // The position of the first LF or CR in block[pos, end), or end.
    size_t next(const char* block, size_t pos, size_t end) {
        if (!lf_known_ || next_lf_ < pos) next_lf_ = find(block, pos, end, '\n');
        if (!cr_known_ || next_cr_ < pos) next_cr_ = find(block, pos, end, '\r');
        lf_known_ = cr_known_ = true;
        return std::min(next_lf_, next_cr_);
    }

  private:
    static size_t find(const char* block, size_t pos, size_t end, char c) {
        const void* hit = std::memchr(block + pos, c, end - pos);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - block) : end;
    }
    size_t next_lf_ = 0, next_cr_ = 0;
    bool lf_known_ = false, cr_known_ = false;
};
