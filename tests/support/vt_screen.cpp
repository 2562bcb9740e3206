/*
 * Turns a byte stream into a grid of cells. feed is a state machine that keeps an unfinished
 * escape sequence or UTF-8 character between calls, so the input may be cut at any byte. Finished
 * pieces go to print, control or csi, which share the cursor, the pen, the scrolling region and
 * the pending wrap. Positions are 0-based here, while the sequences count from 1.
 */
#include "support/vt_screen.hpp"

#include <algorithm>

#include "core/utf8.hpp"

VtScreen::VtScreen(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<size_t>(rows * cols)), bottom_(rows - 1) {}

// Erased and inserted cells take the current background, as on xterm.
VtScreen::Cell VtScreen::blank() const {
    Cell c;
    c.back = pen_.back;
    return c;
}

void VtScreen::feed(std::string_view bytes) {
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (!seq_.empty()) {
            seq_ += static_cast<char>(b);
            if (seq_[1] == ']') { // OSC: up to BEL or ESC backslash
                if (b == 7 || (b == '\\' && seq_[seq_.size() - 2] == '\x1b')) seq_.clear();
            } else if (seq_.size() == 2 && b != '[') {
                if (b == 'M') { // reverse index
                    pending_wrap_ = false;
                    if (row_ == top_)
                        scroll_down(top_, bottom_, 1);
                    else if (row_ > 0)
                        --row_;
                }
                seq_.clear();
            } else if (seq_.size() > 2 && b >= 0x40 && b <= 0x7e) {
                // ESC [ 2 ; 5 H is passed on as parameters "2;5" and final 'H'.
                csi(seq_.substr(2, seq_.size() - 3), static_cast<char>(b));
                seq_.clear();
            }
            continue;
        }
        if (utf8_left_ > 0 && (b & 0xc0) == 0x80) {
            // Each continuation byte adds six bits: 0xc3 0xa9 gives 0x03, then 0x03 << 6 | 0x29 =
            // 0xe9.
            utf8_ = (utf8_ << 6) | (b & 0x3f);
            if (--utf8_left_ == 0) print(utf8_);
            continue;
        }
        // Any other byte drops an unfinished character and is then handled in its own right.
        utf8_left_ = 0;
        if (b == 0x1b)
            seq_ = "\x1b";
        else if (b < 0x20 || b == 0x7f)
            control(b);
        else if (b < 0x80)
            print(b);
        else if ((b & 0xe0) == 0xc0)
            utf8_ = b & 0x1f, utf8_left_ = 1;
        else if ((b & 0xf0) == 0xe0)
            utf8_ = b & 0x0f, utf8_left_ = 2;
        else if ((b & 0xf8) == 0xf0)
            utf8_ = b & 0x07, utf8_left_ = 3;
    }
}

// Writing over either half of a wide glyph blanks its other half.
void VtScreen::unsplit(int r, int c) {
    if (at(r, c).ch == RIGHT_HALF && c > 0) cells_[index(r, c - 1)].ch = U' ';
    if (c + 1 < cols_ && at(r, c + 1).ch == RIGHT_HALF) cells_[index(r, c + 1)].ch = U' ';
}

void VtScreen::print(char32_t ch) {
    const int width = glyph_width(ch) == 2 ? 2 : 1;
    // A wide glyph that does not fit in the last column wraps whole to the next row.
    if (pending_wrap_ || col_ + width > cols_) { // autowrap
        pending_wrap_ = false;
        col_ = 0;
        line_feed();
    }
    // Both target cells are unsplit before the write, while the old halves can still be
    // recognized.
    unsplit(row_, col_);
    if (width == 2) unsplit(row_, col_ + 1);
    Cell c = pen_;
    c.ch = ch;
    cells_[index(row_, col_)] = c;
    if (width == 2) {
        c.ch = RIGHT_HALF;
        cells_[index(row_, col_ + 1)] = c;
    }
    col_ += width;
    if (col_ >= cols_) {
        // The cursor stays on the last column and the wrap waits for the next glyph, so a carriage
        // return after a full row remains on that row.
        col_ = cols_ - 1;
        pending_wrap_ = true;
    }
}

void VtScreen::control(unsigned char b) {
    switch (b) {
    case '\r':
        col_ = 0;
        break;
    case '\n':
        line_feed();
        break;
    case '\b':
        if (col_ > 0) --col_;
        break;
    default:
        // Returning here rather than breaking keeps the pending wrap.
        return; // BEL and the rest change nothing on the screen
    }
    pending_wrap_ = false;
}

void VtScreen::line_feed() {
    // Only the region's last row scrolls. A cursor below the region moves down and stops at the
    // screen's last row.
    if (row_ == bottom_)
        scroll_up(top_, bottom_, 1);
    else if (row_ < rows_ - 1)
        ++row_;
}

void VtScreen::scroll_up(int top, int bottom, int n) {
    // Going downwards reads each source row before it is overwritten. With rows 0 to 4 and n = 2,
    // rows 0 to 2 take 2 to 4, and 3 and 4 become blank.
    for (int r = top; r <= bottom; ++r)
        for (int c = 0; c < cols_; ++c)
            cells_[index(r, c)] = r + n <= bottom ? at(r + n, c) : blank();
}

void VtScreen::scroll_down(int top, int bottom, int n) {
    // The order is reversed because the sources now lie above their targets.
    for (int r = bottom; r >= top; --r)
        for (int c = 0; c < cols_; ++c) cells_[index(r, c)] = r - n >= top ? at(r - n, c) : blank();
}

void VtScreen::clear_cells(int r, int from, int to) {
    // Only the two edges can cut a wide glyph. The test also keeps an empty range from touching
    // its neighbours.
    if (from < to) {
        unsplit(r, from);
        unsplit(r, to - 1);
    }
    for (int c = from; c < to; ++c) cells_[index(r, c)] = blank();
}

void VtScreen::csi(const std::string& params, char final) {
    if (!params.empty() && params[0] == '?') return; // private modes
    std::vector<int> p;
    std::string num;
    // The added ";" flushes the last number, so p has at least one entry and p[0] below is valid:
    // "" gives {0}, "2;5" gives {2, 5}.
    for (char ch : params + ";") {
        if (ch == ';') {
            p.push_back(num.empty() ? 0 : std::stoi(num));
            num.clear();
        } else {
            num += ch;
        }
    }
    // A missing or zero parameter takes the fallback.
    auto arg = [&](size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
    const int n = arg(0, 1);
    if (final != 'm') pending_wrap_ = false;
    switch (final) {
    case 'A':
        // A cursor that starts at or below the region's top stops there; one above it can reach
        // row 0.
        row_ = std::max(row_ >= top_ ? top_ : 0, row_ - n);
        break;
    case 'B':
        row_ = std::min(row_ <= bottom_ ? bottom_ : rows_ - 1, row_ + n);
        break;
    case 'C':
        col_ = std::min(cols_ - 1, col_ + n);
        break;
    case 'D':
        col_ = std::max(0, col_ - n);
        break;
    case 'G':
        col_ = std::min(cols_, n) - 1;
        break;
    case 'H':
        row_ = std::min(rows_, arg(0, 1)) - 1;
        col_ = std::min(cols_, arg(1, 1)) - 1;
        break;
    case 'J':
        clear_cells(row_, col_, cols_);
        for (int r = row_ + 1; r < rows_; ++r) clear_cells(r, 0, cols_);
        // Parameter 2 adds the rows through the cursor's, so the whole screen is erased; the
        // cursor stays put.
        if (p[0] == 2)
            for (int r = 0; r <= row_; ++r) clear_cells(r, 0, cols_);
        break;
    case 'K':
        clear_cells(row_, col_, cols_);
        break;
    case '@':
    case 'P': {
        unsplit(row_, col_);
        const int k = std::min(n, cols_ - col_);
        Cell* row = &cells_[index(row_, 0)];
        if (final == '@') {
            // The ranges overlap, so the copy runs from the right. With 10 columns, col_ 3 and k
            // 2, cells 3 to 7 move to 5 to 9, and 3 and 4 become blank.
            std::copy_backward(row + col_, row + cols_ - k, row + cols_);
            std::fill(row + col_, row + col_ + k, blank());
        } else {
            std::copy(row + col_ + k, row + cols_, row + col_);
            std::fill(row + cols_ - k, row + cols_, blank());
        }
        // A glyph cut in two by the shift shows neither half.
        if (row[0].ch == RIGHT_HALF) row[0].ch = U' ';
        // A wide glyph in the last column has lost its right half over the edge.
        if (cols_ > 1 && row[cols_ - 1].ch != RIGHT_HALF && glyph_width(row[cols_ - 1].ch) == 2)
            row[cols_ - 1].ch = U' ';
        break;
    }
    case 'L':
        if (row_ >= top_ && row_ <= bottom_) scroll_down(row_, bottom_, n);
        col_ = 0;
        break;
    case 'M':
        if (row_ >= top_ && row_ <= bottom_) scroll_up(row_, bottom_, n);
        col_ = 0;
        break;
    case 'r':
        top_ = arg(0, 1) - 1;
        bottom_ = std::min(rows_, arg(1, rows_)) - 1;
        // An empty or inverted region falls back to the full screen.
        if (top_ >= bottom_) top_ = 0, bottom_ = rows_ - 1;
        row_ = col_ = 0;
        break;
    case 'm':
        for (size_t i = 0; i < p.size(); ++i) {
            const int v = p[i];
            // A sequence without parameters arrives as a single 0 and so resets the pen as well.
            if (v == 0)
                pen_ = Cell{};
            else if (v == 7)
                pen_.reverse = true;
            else if (v == 27)
                pen_.reverse = false;
            else if (v >= 30 && v <= 37)
                pen_.fore = v - 30;
            else if (v >= 90 && v <= 97)
                pen_.fore = v - 90 + 8;
            else if (v == 39)
                pen_.fore = -1;
            else if (v >= 40 && v <= 47)
                pen_.back = v - 40;
            else if (v >= 100 && v <= 107)
                pen_.back = v - 100 + 8;
            else if (v == 49)
                pen_.back = -1;
        }
        break;
    default:
        break;
    }
}

std::string VtScreen::text(int row) const {
    std::string s;
    for (int c = 0; c < cols_; ++c)
        if (at(row, c).ch != RIGHT_HALF) append_utf8(s, static_cast<uint32_t>(at(row, c).ch));
    return s;
}

std::string VtScreen::dump() const {
    std::string s;
    for (int r = 0; r < rows_; ++r) {
        s += text(r) + "\n ";
        for (int c = 0; c < cols_; ++c) {
            const Cell& x = at(r, c);
            // Colours and reverse are written along with the glyphs, so two dumps differ even
            // where only the look does.
            s += std::to_string(x.fore) + "/" + std::to_string(x.back) + (x.reverse ? "r " : " ");
        }
        s += "\n";
    }
    return s;
}
