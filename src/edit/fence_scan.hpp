// Fence matching: the partner of a bracket, for goto-matching-fence, the
// close-brace indentation of C mode and the fence flash.
#pragma once
#include "core/core.hpp"

// The opening fence that matches a closing one, or 0.
inline int open_fence_of(int c) {
    return c == ')' ? '(' : c == ']' ? '[' : c == '}' ? '{' : 0;
}
inline int close_fence_of(int c) {
    return c == '(' ? ')' : c == '[' ? ']' : c == '{' ? '}' : 0;
}

// Steps p through the text (forward or back, bounded by the buffer's
// header line) past nested pairs of `fence` and `partner` until the
// `partner` that pairs with a `fence` at the start; true with p on it.
// The walk also ends once p reaches the line `stop` (null: none).
inline bool find_partner_fence(Position& p, const Line* header, int fence, int partner,
                               bool forward, const Line* stop = nullptr) {
    int depth = 1;
    while (depth > 0 && p.line != stop &&
           (forward ? p.next_byte(header) : p.previous_byte(header))) {
        const int here = p.byte_here();
        if (here == fence)
            ++depth;
        else if (here == partner)
            --depth;
    }
    return depth == 0;
}
