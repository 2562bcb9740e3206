// count-words: words, characters and lines of the region. A word starts at
// a letter or digit that follows neither; $wchars plays no part here.
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/region.hpp"
#include "edit/words.hpp"

namespace {
bool letter_or_digit(int c) {
    return is_letter(c) || (c >= '0' && c <= '9');
}
} // namespace

int count_words(int, int) {
    Region r;
    if (int status = get_region(r); status != TRUE) return status;
    long words = 0, chars = 0, line_ends = 0;
    bool in_word = false;
    walk_region(r, [&](int c, bool line_end) {
        if (line_end) ++line_ends;
        bool word_char = letter_or_digit(c);
        if (word_char && !in_word) ++words;
        in_word = word_char;
        ++chars;
        return true;
    });
    long avg = words ? chars * 100 / words : 0;
    message_write("Words %D Chars %D Lines %d Avg chars/word %f", static_cast<int>(words),
                  static_cast<int>(chars), static_cast<int>(line_ends + 1), static_cast<int>(avg));
    return TRUE;
}
