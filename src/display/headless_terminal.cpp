// The headless terminal. When its input runs dry it answers with the abort
// key, so that a command waiting for input (a prompt, a question) is
// cancelled rather than blocking; the command loop stops at the end of input.
#include "display/headless_terminal.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "core/core.hpp"
#include "input/input.hpp"

// Keeps pending input in one byte queue, which feed, resize and an optional source add to and
// get_char empties from the front. The source is asked only when the queue is empty: typeahead
// does so without waiting, get_char and input_exhausted wait. Once a read finds nothing,
// exhausted_ stays set until the next feed, even while bytes of a made-up abort key are still
// queued.
HeadlessTerminal::HeadlessTerminal(int rows, int columns) : rows_(rows), columns_(columns) {
    if (rows_ < 3) rows_ = 3;
    if (columns_ < 10) columns_ = 10;
    last_row = rows_ - 1;
    cols = columns_;
    max_rows = last_row;
    max_cols = cols;
    image_.grow(rows_, columns_);
}

int HeadlessTerminal::open() {
    os_name = "UNIX";
    return TRUE;
}

void HeadlessTerminal::feed(const std::string& bytes) {
    // The cast makes get_char return bytes from 0x80 up as 128..255, not as negative numbers.
    for (char c : bytes) input_.push_back(static_cast<unsigned char>(c));
    exhausted_ = false;
}

bool HeadlessTerminal::refill(bool wait) {
    if (!source_) return false;
    std::string more;
    // A source may hand over its last bytes and return false in the same call; they are still
    // queued below.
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
    // feed does not reset this count, so it covers the terminal's whole life.
    if (++reads_after_end_ > 1000000) {
        std::fputs("quorvex: a command keeps reading after the end of its input\n", stderr);
        std::abort();
    }
    // Answer with the abort key in the byte protocol.
    KeyCode k = binds.abort_key;
    int flags = k & 0xff00, ch = k & 0xff;
    // Control keys with a byte of their own: 'G' (0x47) gives 7, '?' gives 0x7f.
    if (flags == K_CTRL && ((ch ^ 0x40) < 0x20 || (ch ^ 0x40) == 0x7f)) return ch ^ 0x40;
    if (flags == 0) return ch;
    // Other flagged keys take three bytes: the 0 returned now, then flags and character from the
    // queue.
    input_.push_back(static_cast<unsigned char>(flags >> 8));
    input_.push_back(static_cast<unsigned char>(ch));
    return 0;
}

int HeadlessTerminal::flush() {
    ++flushes_;
    return TRUE;
}

int HeadlessTerminal::beep() {
    ++beeps_;
    return TRUE;
}

void HeadlessTerminal::resize(int rows, int columns) {
    rows_ = std::max(rows, 3);
    columns_ = std::max(columns, 10);
    if (max_rows < rows_ - 1) max_rows = rows_ - 1;
    if (max_cols < columns_) max_cols = columns_;
    image_.grow(rows_, columns_);
    // The braced list keeps the leading NUL, which a C string would end at.
    feed(std::string{'\0', static_cast<char>(TERMINAL_EVENT_FLAGS), TERMINAL_RESIZED});
}

std::string HeadlessTerminal::row_text(int row) const {
    std::string s;
    if (row < 0 || row >= rows_) return s;
    const Cell* cells = image_.row(row);
    for (int col = 0; col < columns_; ++col) {
        const Cell& c = cells[col];
        // Skipping these means an index into the result need not be a screen column.
        if (c.ch == static_cast<char32_t>(WIDE_RIGHT_HALF)) continue;
        if (utf8_mode() && c.ch >= 0x80)
            for (char32_t cp : cell_code_points(c.ch)) s += encode_utf8(cp);
        else
            s += static_cast<char>(c.ch);
    }
    return s;
}

const Cell& HeadlessTerminal::cell(int row, int col) const {
    if (row < 0 || row >= image_.rows() || col < 0 || col >= image_.columns())
        throw std::out_of_range("no such cell");
    return image_.row(row)[col];
}
