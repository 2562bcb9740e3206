// The virtual screen writers: how a byte of text turns into cells of a row.
// Columns left of the screen are counted but not stored; past the right edge
// only the "$" continuation marker is stored.
#include <algorithm>

#include "display/terminal.hpp"
#include "display/update.hpp"
#include "input/editor.hpp"

namespace {

void put_cell(int c) {
    VideoRow& row = disp.vscreen[static_cast<size_t>(disp.vt_row)];
    if (disp.vt_col >= term->cols) {
        row.text[static_cast<size_t>(term->cols - 1)] = '$';
    } else if (disp.vt_col >= 0) {
        row.text[static_cast<size_t>(disp.vt_col)] = static_cast<char>(c);
    }
    ++disp.vt_col;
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
    disp.vscreen.resize(rows);
    disp.pscreen.resize(rows,
                        VideoRow{PF_UNKNOWN, 7, 0, 7, 0, NO_REVERSE_START, NO_REVERSE_END, {}});
    for (auto& r : disp.vscreen) r.text.resize(width, ' ');
    for (auto& r : disp.pscreen) {
        if (r.text.size() != width) r.flags |= PF_UNKNOWN;
        r.text.resize(width, ' ');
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
        while ((disp.vt_col + disp.tab_offset) % settings.hardtab != 0);
        return;
    }
    if (disp.vt_col >= term->cols) {
        put_cell('$');
        return;
    }
    if (settings.disphigh && c > 0x7f) {
        put_cell('^');
        put_cell('!');
        c -= 0x80;
        if (c == '\t') {
            put_cell('^');
            put_cell('I');
            return;
        }
    }
    if (c < 0x20 || c == 0x7f) {
        put_cell('^');
        put_cell(c ^ 0x40);
        return;
    }
    put_cell(c);
}

void virtual_erase_eol() {
    VideoRow& row = disp.vscreen[static_cast<size_t>(disp.vt_row)];
    for (int col = disp.vt_col < 0 ? 0 : disp.vt_col; col < term->cols; ++col)
        row.text[static_cast<size_t>(col)] = ' ';
}

void display_resized() {
    // The terminal changed size: the images grow to it and nothing shown
    // before can be trusted.
    ensure_screen_images();
    mark_screen_garbage();
}
