// The line-number gutter. Numbers come from line_number_of, which counts
// from the last line it was asked about: the rows of a window are numbered
// one step at a time, never by walking from the top of the buffer.
#include "display/gutter.hpp"

#include <string>

#include "core/core.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "display/window.hpp"
#include "syntax/syntax.hpp"

namespace {

int digits(int32_t n) {
    int d = 1;
    for (; n >= 10; n /= 10) ++d;
    return d;
}

// Number of the last line the window shows.
int32_t last_shown_number(Window* wp) {
    Buffer* bp = wp->buffer;
    Line* lp = wp->top_line;
    if (lp == bp->header_line) lp = lp->next();
    if (lp == bp->header_line) return 1;
    const int rows = window_text_rows(wp);
    int shown = 1;
    while (shown < rows && lp->next() != bp->header_line) {
        lp = lp->next();
        ++shown;
    }
    return line_number_of(bp, lp);
}

} // namespace

void refresh_gutter(Window* wp) {
    int width = 0;
    // A gutter that leaves the text less than half the screen is not drawn.
    if (settings.linenums) width = digits(last_shown_number(wp)) + 1;
    if (width > term->cols / 2) width = 0;
    if (width != wp->gutter) wp->flags |= UPD_HARD;
    wp->gutter = width;
}

void draw_gutter(Window* wp, Line* lp, int row) {
    disp.text_left = 0;
    const int width = wp->gutter;
    if (width == 0) return;
    std::u32string& cells = disp.vscreen[static_cast<size_t>(row)].text;
    std::vector<uint8_t>& colours = disp.vscreen[static_cast<size_t>(row)].syntax;
    std::string number;
    if (lp != wp->buffer->header_line) number = std::to_string(line_number_of(wp->buffer, lp));
    const int pad = width - 1 - static_cast<int>(number.size());
    for (int c = 0; c < width; ++c) {
        int k = c - pad;
        cells[static_cast<size_t>(c)] =
            k >= 0 && k < static_cast<int>(number.size()) ? static_cast<char32_t>(number[k]) : U' ';
        colours[static_cast<size_t>(c)] = NO_SYNTAX_COLOUR;
    }
    disp.text_left = width;
}
