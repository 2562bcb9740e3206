// The virtual screen writers: how a byte of text turns into cells of a row.
// Columns left of the screen are counted but not stored; past the right edge
// only the "$" continuation marker is stored. A cell holds a code point; a
// wide glyph's second cell holds WIDE_RIGHT_HALF, and no glyph is ever left
// cut in half: a half that falls off either edge becomes a blank or the "$".
#include <algorithm>
#include <new>

#include "core/core.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "syntax/syntax.hpp"

namespace {

// Columns of the text area: the row right of the line numbers.
int edge() {
    return term->cols - disp.text_left;
}

size_t cell_index(int col) {
    return static_cast<size_t>(col + disp.text_left);
}

void put_cell(int c) {
    VideoRow& row = disp.vscreen[static_cast<size_t>(disp.vt_row)];
    if (disp.vt_col >= edge()) {
        const size_t last = static_cast<size_t>(term->cols - 1);
        // The marker replaces the right half of a glyph that ended at the
        // edge: its left half goes too.
        if (row.text[last] == static_cast<char32_t>(WIDE_RIGHT_HALF) && last > cell_index(0))
            row.text[last - 1] = U' ';
        row.text[last] = U'$';
        row.syntax[last] = NO_SYNTAX_COLOUR;
    } else if (disp.vt_col >= 0) {
        row.text[cell_index(disp.vt_col)] = static_cast<char32_t>(c);
        row.syntax[cell_index(disp.vt_col)] = disp.cell_colour;
    }
    ++disp.vt_col;
}

// The "^!" form of a byte above 127 (and of a control code point).
void put_escaped(int c) {
    put_cell('^');
    put_cell('!');
    c -= 0x80;
    if (c == '\t') {
        put_cell('^');
        put_cell('I');
        return;
    }
    if (c < 0x20 || c == 0x7f) {
        put_cell('^');
        put_cell(c ^ 0x40);
        return;
    }
    put_cell(c);
}

// A combining mark joins the glyph before it in that glyph's cell; one whose
// glyph is off the screen is not shown.
void put_mark(uint32_t cp) {
    int col = disp.vt_col - 1;
    if (col < 0 || col >= edge()) return;
    std::u32string& text = disp.vscreen[static_cast<size_t>(disp.vt_row)].text;
    if (text[cell_index(col)] == static_cast<char32_t>(WIDE_RIGHT_HALF) && col > 0) --col;
    char32_t& cell = text[cell_index(col)];
    cell = static_cast<char32_t>(cluster_cell(cell_code_points(cell) + static_cast<char32_t>(cp)));
}

void put_glyph(uint32_t cp, int width) {
    if (width == 0) {
        put_mark(cp);
        return;
    }
    if (disp.vt_col >= edge()) {
        put_cell('$');
        return;
    }
    if (width == 1) {
        put_cell(static_cast<int>(cp));
        return;
    }
    if (disp.vt_col + 1 >= edge()) {
        // Only the left half would fit: the line shows as continued.
        put_cell('$');
        put_cell('$');
    } else if (disp.vt_col == -1) {
        ++disp.vt_col; // the left half is scrolled off: blank the right one
        put_cell(' ');
    } else {
        put_cell(static_cast<int>(cp));
        put_cell(WIDE_RIGHT_HALF);
    }
}

} // namespace

void ensure_screen_images() {
    // The images only grow: windows laid out for a larger terminal must
    // still find their rows until they are fitted to the new size.
    size_t rows = static_cast<size_t>(std::max(term->max_rows, term->last_row)) + 1;
    size_t width = static_cast<size_t>(std::max(term->max_cols, term->cols));
    if (!disp.vscreen.empty()) {
        rows = std::max(rows, disp.vscreen.size());
        width = std::max(width, disp.vscreen[0].text.size());
    }
    if (disp.vscreen.size() == rows && disp.vscreen[0].text.size() == width) return;
    try {
        disp.vscreen.resize(rows);
        for (auto& r : disp.vscreen) {
            r.text.resize(width, U' ');
            r.syntax.resize(width, NO_SYNTAX_COLOUR);
        }
    } catch (const std::bad_alloc&) {
        // Without its screen images the editor cannot show anything more.
        end_for_want_of_memory();
    }
}

void virtual_move(int row, int col) {
    disp.vt_row = row;
    disp.vt_col = col;
}

void virtual_put_char(int c) {
    c &= 0xff;
    if (c == '\t' && settings.hardtab > 0) {
        do put_cell(' ');
        while ((disp.vt_col + disp.hidden_cols) % settings.hardtab != 0);
        return;
    }
    if (disp.vt_col >= edge()) {
        put_cell('$');
        return;
    }
    if (settings.disphigh && c > 0x7f) {
        put_escaped(c);
        return;
    }
    if (c < 0x20 || c == 0x7f) {
        put_cell('^');
        put_cell(c ^ 0x40);
        return;
    }
    put_cell(c);
}

void virtual_put_text(const char* text, int32_t used, const uint8_t* colours) {
    int32_t len = 1;
    for (int32_t i = 0; i < used; i += len) {
        if (colours) disp.cell_colour = colours[i];
        bool past_edge = disp.vt_col >= edge();
        const unsigned char b = static_cast<unsigned char>(text[i]);
        len = 1;
        if (b < 0x80 || !utf8_mode()) {
            virtual_put_char(b);
        } else {
            Utf8Char ch = decode_utf8(text, i, used);
            len = ch.length;
            int width = ch.code_point < 0 ? -1 : glyph_width(static_cast<uint32_t>(ch.code_point));
            if (width > 0 && joined_by_zwj(text, i, used))
                width = 0; // one glyph with the one before
            if (width == 0)
                put_glyph(static_cast<uint32_t>(ch.code_point), 0);
            else if (disp.vt_col >= edge())
                put_cell('$');
            else if (width > 0)
                put_glyph(static_cast<uint32_t>(ch.code_point), width);
            else
                put_escaped(ch.code_point < 0 ? b : ch.code_point);
        }
        // Stop at the first character past the right edge: it only leaves
        // the "$" marker, and a very long line must not cost its length.
        if (past_edge) break;
    }
    disp.cell_colour = NO_SYNTAX_COLOUR;
}

void virtual_erase_eol() {
    VideoRow& row = disp.vscreen[static_cast<size_t>(disp.vt_row)];
    for (int col = disp.vt_col < 0 ? 0 : disp.vt_col; col < edge(); ++col) {
        row.text[cell_index(col)] = U' ';
        row.syntax[cell_index(col)] = NO_SYNTAX_COLOUR;
    }
}

void display_resized() {
    // The terminal changed size: the images grow to it and nothing shown
    // before can be trusted.
    ensure_screen_images();
    mark_screen_garbage();
}
