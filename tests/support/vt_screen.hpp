// A small model of an xterm-like terminal for tests: it takes the bytes the
// POSIX backend writes and keeps the picture they leave, so a test can tell
// whether a short incremental update shows the same as a full redraw. It
// knows the sequences the backend sends (cursor moves, erases, insert and
// delete character and line, the scrolling region, SGR colours and reverse)
// and the pending wrap after the last column; anything else is skipped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VtScreen {
  public:
    struct Cell {
        char32_t ch = U' ';
        int fore = -1, back = -1; // -1: the terminal's default colour
        bool reverse = false;
        bool operator==(const Cell&) const = default;
    };
    static constexpr char32_t RIGHT_HALF = 0xffffffffu; // right cell of a wide glyph

    VtScreen(int rows, int cols);
    void feed(std::string_view bytes);
    const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }
    // The row as UTF-8 (right halves left out), trailing blanks kept.
    std::string text(int row) const;
    // Every cell with its look, one row a line, for comparing pictures.
    std::string dump() const;

  private:
    int rows_, cols_;
    std::vector<Cell> cells_;
    int row_ = 0, col_ = 0;
    bool pending_wrap_ = false;
    int top_ = 0, bottom_; // the scrolling region, inclusive
    Cell pen_;             // the current look (ch unused)
    std::string seq_;      // an escape sequence being read
    uint32_t utf8_ = 0;
    int utf8_left_ = 0;

    size_t index(int r, int c) const {
        return static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c);
    }
    Cell blank() const;
    void print(char32_t ch);
    void control(unsigned char b);
    void csi(const std::string& params, char final);
    void line_feed();
    void scroll_up(int top, int bottom, int n);
    void scroll_down(int top, int bottom, int n);
    void clear_cells(int r, int from, int to); // [from, to)
    void unsplit(int r, int c);
};
