// The headless terminal. When its input runs dry it answers with the abort
// key, so that a command waiting for input (a prompt, a question) is
// cancelled rather than blocking; the command loop stops at the end of input.
#include "display/headless_terminal.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/core.hpp"
#include "input/input.hpp"

HeadlessTerminal::HeadlessTerminal(int rows, int columns) : rows_(rows), columns_(columns) {
    if (rows_ < 3) rows_ = 3;
    if (columns_ < 10) columns_ = 10;
    last_row = rows_ - 1;
    cols = columns_;
    max_rows = last_row;
    max_cols = cols;
    grow_image();
}

void HeadlessTerminal::grow_image() {
    image_.resize(static_cast<size_t>(rows_));
    for (auto& row : image_) row.resize(static_cast<size_t>(columns_));
}

int HeadlessTerminal::open() {
    os_name = "UNIX";
    return TRUE;
}

void HeadlessTerminal::feed(const std::string& bytes) {
    for (char c : bytes) input_.push_back(static_cast<unsigned char>(c));
    exhausted_ = false;
}

bool HeadlessTerminal::refill(bool wait) {
    if (!source_) return false;
    std::string more;
    if (!source_(more, wait)) source_ = nullptr;
    for (char c : more) input_.push_back(static_cast<unsigned char>(c));
    return !more.empty();
}

bool HeadlessTerminal::typeahead() {
    return !input_.empty() || refill(false);
}

bool HeadlessTerminal::input_exhausted() {
    if (input_.empty() && !exhausted_) refill(true);
    return exhausted_ || input_.empty();
}

int HeadlessTerminal::get_char() {
    flush();
    if (input_.empty()) refill(true);
    if (!input_.empty()) {
        int c = input_.front();
        input_.pop_front();
        return c;
    }
    exhausted_ = true;
    if (++reads_after_end_ > 1000000) {
        std::fputs("quorvex: a command keeps reading after the end of its input\n", stderr);
        std::abort();
    }
    // Answer with the abort key in the byte protocol.
    KeyCode k = binds.abort_key;
    int flags = k & 0xff00, ch = k & 0xff;
    if (flags == K_CTRL && ((ch ^ 0x40) < 0x20 || (ch ^ 0x40) == 0x7f)) return ch ^ 0x40;
    if (flags == 0) return ch;
    input_.push_back(static_cast<unsigned char>(flags >> 8));
    input_.push_back(static_cast<unsigned char>(ch));
    return 0;
}

void HeadlessTerminal::put_char(int c) {
    if (c == '\n' || c == '\r') {
        ++row_;
        col_ = 0;
        return;
    }
    if (c == '\b') {
        if (col_ > 0) --col_;
        put_char(' ');
        if (col_ > 0) --col_;
        return;
    }
    if (row_ >= 0 && row_ < rows_ && col_ >= 0 && col_ < columns_) {
        Cell& cell = image_[static_cast<size_t>(row_)][static_cast<size_t>(col_)];
        cell.ch = static_cast<char32_t>(c < 0 ? c & 0xff : c);
        cell.fore = fore_;
        cell.back = back_;
        cell.reverse = rev_;
    }
    ++col_;
}

int HeadlessTerminal::flush() {
    ++flushes_;
    return TRUE;
}

void HeadlessTerminal::move(int row, int col) {
    row_ = row;
    col_ = col;
}

void HeadlessTerminal::erase_eol() {
    if (row_ < 0 || row_ >= rows_) return;
    for (int c = col_ < 0 ? 0 : col_; c < columns_; ++c) {
        Cell& cell = image_[static_cast<size_t>(row_)][static_cast<size_t>(c)];
        cell = Cell{U' ', fore_, back_, rev_};
    }
    // Like a console, the erase leaves the cursor at the end of the row.
    if (col_ < columns_) col_ = columns_;
}

void HeadlessTerminal::erase_eop() {
    int r0 = row_, c0 = col_;
    erase_eol();
    for (int r = r0 + 1; r < rows_; ++r) {
        row_ = r;
        col_ = 0;
        erase_eol();
    }
    row_ = r0;
    col_ = c0;
}

int HeadlessTerminal::beep() {
    ++beeps_;
    return TRUE;
}

void HeadlessTerminal::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    last_row = rows - 1;
    cols = columns;
    if (max_rows < last_row) max_rows = last_row;
    if (max_cols < cols) max_cols = cols;
    grow_image();
}

std::string HeadlessTerminal::row_text(int row) const {
    std::string s;
    if (row < 0 || row >= rows_) return s;
    for (const Cell& c : image_[static_cast<size_t>(row)]) {
        if (c.ch == static_cast<char32_t>(WIDE_RIGHT_HALF)) continue;
        if (utf8_mode() && c.ch >= 0x80)
            for (char32_t cp : cell_code_points(c.ch)) s += encode_utf8(cp);
        else
            s += static_cast<char>(c.ch);
    }
    return s;
}

const Cell& HeadlessTerminal::cell(int row, int col) const {
    return image_.at(static_cast<size_t>(row)).at(static_cast<size_t>(col));
}
