// A terminal's picture as cells, with the writing cursor over it: what
// put_char, move and the erasers do to the picture is the same for every
// backend and written here once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint8_t DEFAULT_FORE = 7, DEFAULT_BACK = 0; // grey on black

struct Cell {
    char32_t ch = U' '; // a code point, WIDE_RIGHT_HALF or a cluster (terminal.hpp)
    uint8_t fore = DEFAULT_FORE, back = DEFAULT_BACK;
    bool reverse = false;
    bool same_look(const Cell& o) const {
        return fore == o.fore && back == o.back && reverse == o.reverse;
    }
    bool operator==(const Cell& o) const { return ch == o.ch && same_look(o); }
};

class CellImage {
  public:
    // At least rows by columns; what is drawn stays, new cells are blank.
    // The image never shrinks, so rows laid out for a larger size still
    // have their cells.
    void grow(int rows, int columns);
    void fill(const Cell& c);
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    Cell* row(int r) { return &cells_[index(r)]; }
    const Cell* row(int r) const { return &cells_[index(r)]; }

    // Writing works as on a console: a character goes at the cursor in the
    // current look and moves it right; a line feed or carriage return goes
    // to the start of the next row, a backspace rubs out the cell before.
    // Cells outside the image are counted but not kept.
    void move(int r, int c) {
        row_ = r;
        col_ = c;
    }
    void put(int c);
    // n cells at the cursor, as n calls of put would leave them.
    void put_run(const char32_t* cells, int n);
    // Blanks the rest of the cursor's row in the current look and leaves
    // the cursor past the right edge.
    void erase_eol();
    // Blanks from the cursor to the end of the picture; the cursor stays.
    void erase_eop();
    void set_fore(int colour) { look_.fore = static_cast<uint8_t>(colour & 15); }
    void set_back(int colour) { look_.back = static_cast<uint8_t>(colour & 15); }
    void set_reverse(bool on) { look_.reverse = on; }
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }

  private:
    int rows_ = 0, columns_ = 0;
    std::vector<Cell> cells_;
    int row_ = 0, col_ = 0;
    Cell look_; // its ch is unused

    size_t index(int r) const { return static_cast<size_t>(r) * static_cast<size_t>(columns_); }
    void blank(int r, int from_col);
};
