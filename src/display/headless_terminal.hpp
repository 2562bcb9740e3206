// A terminal with no device behind it: input comes from a byte queue in the
// editor's byte protocol and output goes into a cell image that tests and
// batch mode can read.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "display/terminal.hpp"

struct Cell {
    char32_t ch = U' '; // a code point, or WIDE_RIGHT_HALF
    unsigned char fore = 7, back = 0;
    bool reverse = false;
};

class HeadlessTerminal : public Terminal {
  public:
    HeadlessTerminal(int rows, int columns);

    int open() override;
    int close() override { return TRUE; }
    int kbd_open() override { return TRUE; }
    int kbd_close() override { return TRUE; }
    int get_char() override;
    void put_char(int c) override;
    int flush() override;
    void move(int row, int col) override;
    void erase_eol() override;
    void erase_eop() override;
    void clear_desk() override { erase_eop(); }
    int beep() override;
    void reverse(int on) override { rev_ = on != 0; }
    int resolution(int) override { return TRUE; }
    void set_fore(int color) override { fore_ = static_cast<unsigned char>(color & 15); }
    void set_back(int color) override { back_ = static_cast<unsigned char>(color & 15); }
    bool typeahead() override;
    TerminalSize size() override { return {rows_, columns_}; }
    bool input_exhausted() override;
    bool has_console() override { return false; }

    void feed(const std::string& bytes);
    // Where more input comes from once the queue is empty (batch mode's
    // standard input): appends protocol bytes, waiting for them if asked;
    // false once it has nothing more to give.
    using Source = std::function<bool(std::string& out, bool wait)>;
    void set_source(Source source) { source_ = std::move(source); }
    // As a window-size change would: the new size is taken and the resize
    // event queued after the input already fed.
    void resize(int rows, int columns);
    // The row's characters: in UTF-8 mode as UTF-8 (a wide glyph once),
    // otherwise one byte per cell as before.
    std::string row_text(int row) const;
    const Cell& cell(int row, int col) const;
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }
    int beeps() const { return beeps_; }
    int flushes() const { return flushes_; }
    void send_clipboard(const std::string& base64) override { clipboard_.push_back(base64); }
    // What was sent to the clipboard, in order (base64).
    const std::vector<std::string>& clipboard() const { return clipboard_; }

  private:
    int rows_, columns_;
    std::vector<std::vector<Cell>> image_;
    std::deque<unsigned char> input_;
    int row_ = 0, col_ = 0;
    unsigned char fore_ = 7, back_ = 0;
    bool rev_ = false;
    bool exhausted_ = false;
    long reads_after_end_ = 0;
    int beeps_ = 0, flushes_ = 0;
    std::vector<std::string> clipboard_;
    Source source_;

    // Tops the queue up from the source; false when nothing came.
    bool refill(bool wait);
    void grow_image();
};
