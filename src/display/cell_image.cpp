// The cell picture the backends draw into.
#include "display/cell_image.hpp"

#include <algorithm>

void CellImage::grow(int rows, int columns) {
    rows = std::max(rows, rows_);
    columns = std::max(columns, columns_);
    if (rows == rows_ && columns == columns_) return;
    // A cell's index depends on the column count, so widening moves every row after the first;
    // each is copied to its new place. row() needs the old columns_ until the copying is done.
    std::vector<Cell> grown(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    for (int r = 0; r < rows_; ++r)
        std::copy_n(row(r), columns_,
                    &grown[static_cast<size_t>(r) * static_cast<size_t>(columns)]);
    cells_.swap(grown);
    rows_ = rows;
    columns_ = columns;
}

void CellImage::fill(const Cell& c) {
    std::fill(cells_.begin(), cells_.end(), c);
}

void CellImage::put(int c) {
    if (c == '\n' || c == '\r') {
        ++row_;
        col_ = 0;
        return;
    }
    // The put of a space moves the cursor right again, hence the second step back: from column 5
    // it goes 4, 5, 4. At column 0 it blanks that cell and stays.
    if (c == '\b') {
        if (col_ > 0) --col_;
        put(' ');
        if (col_ > 0) --col_;
        return;
    }
    if (c < 0) c &= 0xff; // a byte that went through a signed char
    if (row_ >= 0 && row_ < rows_ && col_ >= 0 && col_ < columns_) {
        Cell& cell = row(row_)[col_];
        cell = look_;
        cell.ch = static_cast<char32_t>(c);
    }
    ++col_;
}

void CellImage::put_run(const char32_t* cells, int n) {
    int i = 0;
    // The cells that land inside the row are copied straight; anything
    // else (a control character, a cell off the picture) goes through put.
    if (row_ >= 0 && row_ < rows_ && col_ >= 0) {
        Cell* out = row(row_) + col_;
        // Negative when the cursor is past the right edge; the loop then copies nothing and put
        // counts the cells.
        const int room = std::min(n, columns_ - col_);
        for (; i < room && cells[i] >= 0x20; ++i) {
            out[i] = look_;
            out[i].ch = cells[i];
        }
        col_ += i;
    }
    for (; i < n; ++i) put(static_cast<int>(cells[i]));
}

void CellImage::blank(int r, int from_col) {
    if (r < 0 || r >= rows_) return;
    Cell b = look_;
    b.ch = U' ';
    // The clamp makes the range empty for a cursor past the right edge and starts it at column 0
    // for a negative one.
    std::fill(row(r) + std::clamp(from_col, 0, columns_), row(r) + columns_, b);
}

void CellImage::erase_eol() {
    blank(row_, col_);
    col_ = std::max(col_, columns_);
}

void CellImage::erase_eop() {
    blank(row_, col_);
    // A cursor above the picture blanks from row 0 on.
    for (int r = std::max(row_ + 1, 0); r < rows_; ++r) blank(r, 0);
}
