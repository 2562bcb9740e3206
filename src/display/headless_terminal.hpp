// A terminal with no device behind it: input comes from a byte queue in the
// editor's byte protocol and output goes into a cell image that tests and
// batch mode can read.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "display/cell_image.hpp"
#include "display/terminal.hpp"

class HeadlessTerminal : public Terminal {
  public:
    HeadlessTerminal(int rows, int columns);

    int open() override;
    int close() override { return TRUE; }
    int kbd_open() override { return TRUE; }
    int kbd_close() override { return TRUE; }
    int get_char() override;
    void put_char(int c) override { image_.put(c); }
    void put_cells(const char32_t* cells, int n) override { image_.put_run(cells, n); }
    int flush() override;
    void move(int row, int col) override { image_.move(row, col); }
    void erase_eol() override { image_.erase_eol(); }
    void erase_eop() override { image_.erase_eop(); }
    void clear_desk() override { erase_eop(); }
    int beep() override;
    void reverse(int on) override { image_.set_reverse(on != 0); }
    int resolution(int) override { return TRUE; }
    void set_fore(int color) override { image_.set_fore(color); }
    void set_back(int color) override { image_.set_back(color); }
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
    int cursor_row() const { return image_.cursor_row(); }
    int cursor_col() const { return image_.cursor_col(); }
    int beeps() const { return beeps_; }
    int flushes() const { return flushes_; }
    void send_clipboard(const std::string& base64) override { clipboard_.push_back(base64); }
    // What was sent to the clipboard, in order (base64).
    const std::vector<std::string>& clipboard() const { return clipboard_; }

  private:
    int rows_, columns_;
    CellImage image_; // like a console's screen: written straight into
    std::deque<unsigned char> input_;
    bool exhausted_ = false;
    long reads_after_end_ = 0;
    int beeps_ = 0, flushes_ = 0;
    std::vector<std::string> clipboard_;
    Source source_;

    // Tops the queue up from the source; false when nothing came.
    bool refill(bool wait);
};
