// Column arithmetic and line numbers: how wide a byte or a glyph is on the
// screen (decided here and nowhere else), where the characters of a line
// begin, and which number a line has.
#include "core/columns.hpp"

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/utf8.hpp"

namespace {

int end_column(int c, int col, bool use_disphigh) {
    c &= 0xff;
    if (c == '\t' && settings.hardtab > 0) return col + settings.hardtab - col % settings.hardtab;
    int width = 1;
    if (use_disphigh && c >= 128) {
        width += 2;
        c -= 128;
    }
    if (c < 32 || c == 127) ++width;
    return col + width;
}

int32_t remember_line(Buffer* bp, const Line* lp, int32_t number) {
    bp->line_cache_line = const_cast<Line*>(lp);
    bp->line_cache_number = number;
    return number;
}
} // namespace

// The column after the character at text[i], and its byte length. In UTF-8
// mode a well-formed sequence is one glyph of its own width; a stray byte
// and a control code point take the columns of their "^!" form.
int character_end(const char* text, int32_t i, int32_t used, int col, bool use_disphigh,
                  int32_t* length) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80 || !utf8_mode()) {
        *length = 1;
        return end_column(b, col, use_disphigh && settings.disphigh);
    }
    Utf8Char ch = decode_utf8(text, i, used);
    *length = ch.length;
    if (ch.code_point < 0) return end_column(b, col, true);
    if (joined_by_zwj(text, i, used)) return col; // drawn in the glyph before
    int width = glyph_width(static_cast<uint32_t>(ch.code_point));
    return width < 0 ? end_column(ch.code_point, col, true) : col + width;
}

// The column after the whole glyph at text[i], and its byte length: what
// the point steps over, so that line motion never lands inside a glyph.
int cluster_end(const char* text, int32_t i, int32_t used, int col, bool use_disphigh,
                int32_t* length) {
    const int32_t end = i + next_cluster_length(text, i, used);
    int32_t len;
    for (int32_t k = i; k < end; k += len)
        col = character_end(text, k, used, col, use_disphigh, &len);
    *length = end - i;
    return col;
}

int char_width(int c, int col) {
    return end_column(c, col, settings.disphigh) - col;
}

int char_end_column(const char* text, int32_t offset, int32_t used, int col, int32_t* length) {
    return character_end(text, offset, used, col, true, length);
}

int glyph_end_column(const char* text, int32_t offset, int32_t used, int col, int32_t* length) {
    return cluster_end(text, offset, used, col, true, length);
}

int column_of(const Line* lp, int32_t offset) {
    int col = 0;
    const char* text = lp->text();
    int32_t len;
    for (int32_t i = 0; i < offset && i < lp->used(); i += len)
        col = character_end(text, i, lp->used(), col, true, &len);
    return col;
}

// A character, for motion and deletion, is what the eye sees as one: a
// whole grapheme cluster in UTF-8 mode.
int32_t next_char_offset(const Line* lp, int32_t offset) {
    if (offset >= lp->used()) return lp->used();
    return offset + next_cluster_length(lp->text(), offset, lp->used());
}

int32_t previous_char_offset(const Line* lp, int32_t offset) {
    if (offset > lp->used()) offset = lp->used();
    return offset - previous_cluster_length(lp->text(), offset, lp->used());
}

// Line numbers are counted from the buffer's first line. The buffer caches
// the number of one line (the line primitives keep it right across splits
// and joins), so that recording undo entries while typing at the end of a
// huge buffer does not walk the whole buffer on every key.
int32_t line_number_of(Buffer* bp, const Line* target) {
    Line* header = bp->header_line;
    if (bp->line_cache_line) {
        Line* base = bp->line_cache_line;
        if (base == target) return bp->line_cache_number;
        // Look in both directions from the cached line: the cost is twice
        // the distance to it, never a walk from the top of a huge buffer.
        const Line* fwd = base;
        const Line* back = base;
        for (int32_t d = 1; fwd != header || back->prev() != header; ++d) {
            if (fwd != header) {
                fwd = fwd->next();
                if (fwd == target)
                    return fwd == header ? bp->line_cache_number + d
                                         : remember_line(bp, target, bp->line_cache_number + d);
            }
            if (back->prev() != header) {
                back = back->prev();
                if (back == target) return remember_line(bp, target, bp->line_cache_number - d);
            }
        }
    }
    int32_t n = 1;
    for (const Line* lp = header->next(); lp != target && lp != header; lp = lp->next()) ++n;
    // The header is never remembered: lines added at the end of the buffer
    // come before it without the line primitives renumbering it.
    if (target == header) return n;
    return remember_line(bp, target, n);
}

void invalidate_line_numbers(Buffer* bp) {
    bp->line_cache_line = nullptr;
}
