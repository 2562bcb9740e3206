// fill-paragraph and kill-paragraph. A paragraph's extent comes from
// next-paragraph and previous-paragraph ($paralead and $fmtlead).
//
// fill-paragraph deletes the paragraph's lines with line_delete, so that
// the undo log holds their text (DSTR) and line ends (DELC) below the ISTR of
// the refilled text: one undo gives back the paragraph exactly as it was.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "edit/motion.hpp"
#include "edit/words.hpp"

namespace {

Window* cw() {
    return ed.current_window;
}

struct FreeBlock {
    void operator()(char* p) const { std::free(p); }
};

// Turns blanks into line breaks (CR) so that no line passes the fill
// column, where a blank allows; a word longer than the column stays whole.
// Nothing is inserted or removed.
void break_text(char* text, long size, int fillcol) {
    int col = 0;
    long word_start = 0; // just after the last blank; 0 while none was seen
    for (long i = 0; i < size; ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t') {
            col = c == ' ' ? col + 1 : (col / 8 + 1) * 8;
            if (col > fillcol) {
                text[i] = '\r';
                col = 0;
            }
            word_start = i + 1;
            continue;
        }
        if (utf8_mode() && static_cast<unsigned char>(c) >= 0x80) {
            // A UTF-8 character counts the columns of its glyph.
            int32_t len;
            col = char_end_column(text + i, 0, static_cast<int32_t>(std::min(size - i, 4L)), col,
                                  &len);
            i += len - 1;
        } else {
            ++col;
        }
        if (col > fillcol && word_start > 0 && text[word_start - 1] != '\r') {
            text[word_start - 1] = '\r';
            i = word_start - 1; // rescan the word on its new line
            col = 0;
        }
    }
}

// Where the point is relative to the paragraph being refilled.
enum class Place { inside, before, after };

// For a point outside [first, end): before the paragraph, or after it at
// `ahead` characters from the start of `end`. Walks both ways at once so
// the cost is the distance to the point.
Place locate_outside(Line* first, Line* end, Position point, long& ahead) {
    Line* header = ed.current_buffer->header_line;
    Line* a = end;
    Line* b = first->prev();
    ahead = 0;
    for (;;) {
        if (a == point.line) {
            ahead += point.offset;
            return Place::after;
        }
        if (b != header && b == point.line) return Place::before;
        bool more = false;
        if (a != header) {
            ahead += a->used() + 1;
            a = a->next();
            more = true;
        }
        if (b != header) {
            b = b->prev();
            more = true;
        }
        if (!more) return Place::before;
    }
}

void reset_sideways_scroll() {
    Window* wp = cw();
    if (wp->first_col == 0) return;
    wp->first_col = 0;
    wp->flags |= UPD_MOVE | UPD_HARD | UPD_MODE;
}

// The lines [first, end) of the paragraph around the point and the sum of
// their lengths + 1; total 0 when there is none.
struct Paragraph {
    Line* first = nullptr;
    Line* end = nullptr;
    long total = 0;
};

Paragraph find_paragraph() {
    Window* wp = cw();
    Line* header = ed.current_buffer->header_line;
    Paragraph p;
    next_paragraph(FALSE, 1);
    p.end = wp->dot.line == header ? header : wp->dot.line->next();
    previous_paragraph(FALSE, 1);
    p.first = wp->dot.line;
    Line* lp = p.first;
    for (; lp != p.end && lp != header; lp = lp->next()) p.total += lp->used() + 1;
    if (lp != p.end) p.total = 0;
    return p;
}

// Where the point goes back to once the paragraph is refilled.
struct PointPlace {
    Place place = Place::before;
    long back = 0;        // inside: characters from the point to the paragraph's end
    long ahead = 0;       // after: characters from the start of `end` to the point
    bool aborted = false; // the abort key came while copying: nothing changed
};

// Copies the paragraph's lines into block, each followed by one space.
PointPlace copy_paragraph(const Paragraph& p, char* block, Position point) {
    PointPlace where;
    long pos = 0;
    for (Line* lp = p.first; lp != p.end; lp = lp->next()) {
        if (abort_key_typed()) {
            where.aborted = true;
            return where;
        }
        std::memcpy(block + pos, lp->text(), static_cast<size_t>(lp->used()));
        pos += lp->used();
        block[pos++] = ' ';
        if (lp == point.line) {
            where.place = Place::inside;
            where.back = lp->used() - point.offset + 1;
        } else if (where.place == Place::inside) {
            where.back += lp->used() + 1;
        }
    }
    if (where.place != Place::inside)
        where.place = locate_outside(p.first, p.end, point, where.ahead);
    return where;
}

// Replaces the paragraph by text. At the end of the buffer the last line
// keeps its (empty) place, so that filling adds no line; elsewhere the
// paragraph's last line end goes and is put back after the text.
int replace_paragraph(const Paragraph& p, std::string_view text) {
    Window* wp = cw();
    bool at_end = p.end == ed.current_buffer->header_line;
    wp->dot = {p.first, 0};
    int status = line_delete(at_end ? p.total - 1 : p.total, FALSE);
    if (status == TRUE) status = line_insert_string(text);
    if (status == TRUE && !at_end) status = line_newline();
    return status;
}

} // namespace

int fill_paragraph(int, int) {
    if (refuse_in_view()) return FALSE;
    if (settings.fillcol == 0) {
        message_write("No fill column set");
        return FALSE;
    }
    Window* wp = cw();
    Line* header = ed.current_buffer->header_line;
    const Position point = wp->dot;
    auto put_point_back = [&] {
        wp->dot = point;
        wp->flags |= UPD_MOVE;
    };

    Paragraph p = find_paragraph();
    if (p.total == 0) {
        put_point_back();
        return TRUE;
    }
    std::unique_ptr<char, FreeBlock> block(
        static_cast<char*>(alloc_or_reclaim(static_cast<size_t>(p.total) + 10)));
    if (!block) {
        put_point_back();
        message_abort("%%Out of memory");
        return FALSE;
    }
    PointPlace where = copy_paragraph(p, block.get(), point);
    if (where.aborted) {
        put_point_back();
        return stopped_by_abort_key();
    }
    long text_size = p.total - 1; // the last separating space is dropped
    break_text(block.get(), text_size, settings.fillcol);

    bool at_end = p.end == header;
    int status =
        replace_paragraph(p, std::string_view(block.get(), static_cast<size_t>(text_size)));
    if (status != TRUE) return status;
    if (where.place == Place::inside) {
        status = backward_bytes(at_end ? where.back - 1 : where.back);
    } else if (where.place == Place::after && !at_end) {
        status = forward_bytes(where.ahead);
    } else if (where.place == Place::after) {
        wp->dot.line = header; // the point was at the end of the buffer
        wp->dot.offset = 0;
    } else {
        put_point_back(); // its line, before the paragraph, is untouched
    }
    wp->flags |= UPD_MOVE;
    reset_sideways_scroll();
    return status;
}

int kill_paragraph(int, int n) {
    if (refuse_in_view()) return FALSE;
    // No opposite direction: a negative count is refused.
    if (n < 0) return FALSE;
    Window* wp = cw();
    while (n-- > 0 && wp->buffer->first_line() != wp->buffer->header_line) {
        next_paragraph(FALSE, 1);
        wp->marks[0] = wp->dot;
        previous_paragraph(FALSE, 1);
        wp->dot.offset = 0;
        int status = kill_region(FALSE, 1);
        if (status != TRUE) return status;
        line_delete(2, TRUE); // the last line end and the blank line's
    }
    return TRUE;
}
