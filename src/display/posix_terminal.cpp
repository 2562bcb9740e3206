// The POSIX terminal backend. Output goes into a cell image; flush compares
// it with a second image of what the terminal shows and sends only the
// difference, in one write, with the cursor placed last. Input is read with
// poll so that a lone ESC can be told from the start of a sequence and a
// window-size change or a return from a stop is noticed while waiting for a
// key; both are reported as events among the keys (display/terminal.hpp).
#include "display/posix_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.hpp"
#include "display/cell_image.hpp"
#include "display/key_decoder.hpp"
#include "display/terminal_modes.hpp"

namespace {

constexpr char32_t UNKNOWN = 0xffffffffu; // a cell whose screen content is not known

bool is_right_half(const Cell& c) {
    return c.ch == static_cast<uint32_t>(WIDE_RIGHT_HALF);
}

int env_number(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return *end == '\0' && n >= 0 && n <= 100000 ? static_cast<int>(n) : fallback;
}

void append_number(std::string& s, int n) {
    s += std::to_string(n);
}

class PosixTerminal : public Terminal {
  public:
    PosixTerminal(int fd, bool owns_fd) : fd_(fd), owns_fd_(owns_fd) {}
    ~PosixTerminal() override { close(); }

    int open() override;
    int close() override;
    int kbd_open() override {
        terminal_raw(true);
        raw_ = true;
        return TRUE;
    }
    int kbd_close() override {
        terminal_raw(false);
        raw_ = false;
        return TRUE;
    }
    int get_char() override;
    void put_char(int c) override;
    void put_cells(const char32_t* cells, int n) override;
    int flush() override;
    void move(int row, int col) override {
        wanted_.move(row, col);
        vis_row_ = row;
        vis_col_ = col;
    }
    void erase_eol() override { wanted_.erase_eol(); }
    void erase_eop() override { wanted_.erase_eop(); }
    void clear_desk() override { erase_eop(); }
    int beep() override {
        pending_ += '\a';
        return TRUE;
    }
    void reverse(int on) override { wanted_.set_reverse(on != 0); }
    // Sent with the next flush that owns the terminal, so never into the
    // middle of a child's output.
    void send_clipboard(const std::string& base64) override {
        pending_ += "\x1b]52;c;" + base64 + "\a";
    }
    int resolution(int) override { return TRUE; }
    void set_fore(int color) override { wanted_.set_fore(color); }
    void set_back(int color) override { wanted_.set_back(color); }
    bool typeahead() override;
    TerminalSize size() override { return {std::max(phys_rows_, 3), std::max(phys_cols_, 10)}; }
    void want_mouse_moves(bool on) override { moves_wanted_ = on; }
    void set_default_colours(int fore, int back) override {
        default_pair_ = fore == DEFAULT_FORE && back == DEFAULT_BACK;
    }
    // A "dumb" terminal, or NO_COLOR in the environment, asks for no colours.
    bool has_colours() override {
        const char* t = std::getenv("TERM");
        const char* no_color = std::getenv("NO_COLOR");
        return t && *t && std::strcmp(t, "dumb") != 0 && !(no_color && *no_color);
    }
    void suspend_for_child() override;
    void resume_after_child() override;

  private:
    int fd_;
    bool owns_fd_;
    bool open_ = false;
    int wake_[2] = {-1, -1};
    bool utf8_ = false;
    bool raw_ = false; // output is not post-processed: a line feed only goes down
    int esc_delay_ = 25;

    // The images: wanted_ is what the editor drew, shown_ what the terminal
    // has. Both are the same size and only grow.
    CellImage wanted_, shown_;
    int phys_rows_ = 24, phys_cols_ = 80; // the terminal's real size
    bool full_repaint_ = true;
    bool terminal_defaults_ = true; // grey on black sent as SGR 39/49
    bool default_pair_ = true;      // the editor's default colours are grey on black
    bool moves_wanted_ = true;

    // Where the cursor is left at flush: where the last move or character
    // left it (an erase leaves it where it was, as on a terminal).
    int vis_row_ = 0, vis_col_ = 0;

    // What the terminal itself is at: its attributes and cursor, known from
    // one flush to the next because nothing else writes to it meanwhile.
    std::string out_, pending_;
    int out_row_ = -1, out_col_ = -1; // -1: not known
    // After the last column is written the cursor waits at the right edge
    // for the next character; where a later motion counts from differs
    // between terminals, but a carriage return is certain to reach column 0
    // of this row.
    int wrap_row_ = -1;
    // The scrolling region the terminal has (rows, inclusive; -1: not
    // known). It stays set from one scroll to the next: only line feed,
    // reverse index and the vertical moves heed it, and each of those is
    // sent knowing where it stops.
    int region_top_ = -1, region_bottom_ = -1;
    Cell out_look_;
    bool out_look_known_ = false;

    KeyDecoder decoder_;
    std::string input_; // decoded protocol bytes not yet delivered
    size_t input_head_ = 0;

    void grow_images(int rows, int columns);
    void read_size(int& rows, int& columns);
    void take_size();
    void report(char event);
    bool handle_signals();

    void out_move(int row, int col);
    std::string along_row(int row, int from, int col) const;
    std::string vertical(int from, int to) const;
    void out_look(const Cell& c);
    void out_char(uint32_t ch);
    void out_cell(int row, int col, const Cell& c);
    void repaint_row(int r, int ncols);
    void scroll_band(int nrows, int ncols);
    bool read_input(int timeout_ms);
};

void PosixTerminal::grow_images(int rows, int columns) {
    if (rows <= wanted_.rows() && columns <= wanted_.columns()) return;
    wanted_.grow(rows, columns);
    shown_.grow(wanted_.rows(), wanted_.columns());
    shown_.fill(Cell{UNKNOWN});
    full_repaint_ = true;
}

void PosixTerminal::read_size(int& rows, int& columns) {
    struct winsize ws;
    std::memset(&ws, 0, sizeof ws);
    rows = columns = 0;
    if (ioctl(fd_, TIOCGWINSZ, &ws) == 0) {
        rows = ws.ws_row;
        columns = ws.ws_col;
    }
    // A terminal that does not know its size: the environment, else 24x80.
    if (rows <= 0) rows = env_number("LINES", 24);
    if (columns <= 0) columns = env_number("COLUMNS", 80);
    if (rows <= 0) rows = 24;
    if (columns <= 0) columns = 80;
}

// The editor needs at least 3 rows and 10 columns; a smaller terminal just
// shows the top left corner of that.
void PosixTerminal::take_size() {
    read_size(phys_rows_, phys_cols_);
    region_top_ = region_bottom_ = -1; // terminals differ in what a resize does to it
    int rows = std::max(phys_rows_, 3), columns = std::max(phys_cols_, 10);
    if (rows - 1 > max_rows) max_rows = rows - 1;
    if (columns > max_cols) max_cols = columns;
    grow_images(max_rows + 1, max_cols);
}

int PosixTerminal::open() {
    if (open_) return TRUE;
    os_name = "UNIX";
    utf8_ = locale_names_utf8();
    esc_delay_ = env_number("ESCDELAY", 25);
    if (pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    read_size(phys_rows_, phys_cols_);
    last_row = std::max(phys_rows_, 3) - 1;
    cols = std::max(phys_cols_, 10);
    max_rows = last_row;
    max_cols = cols;
    margin = cols / 10;
    scroll_size = cols - 2 * (cols / 10);
    grow_images(max_rows + 1, max_cols);
    terminal_modes_begin(fd_, wake_[1]);
    open_ = true;
    full_repaint_ = true;
    return TRUE;
}

int PosixTerminal::close() {
    if (!open_) return TRUE;
    flush();
    terminal_modes_end();
    for (int& w : wake_) {
        if (w >= 0) ::close(w);
        w = -1;
    }
    if (owns_fd_) ::close(fd_);
    open_ = false;
    return TRUE;
}

void PosixTerminal::put_char(int c) {
    wanted_.put(c);
    // Like a real terminal, the cursor follows what is written: the display
    // and the message line skip a move to where writing left the cursor.
    vis_row_ = wanted_.cursor_row();
    vis_col_ = wanted_.cursor_col();
}

void PosixTerminal::put_cells(const char32_t* cells, int n) {
    wanted_.put_run(cells, n);
    vis_row_ = wanted_.cursor_row();
    vis_col_ = wanted_.cursor_col();
}

// ---- output ----

namespace {

// CSI with one number and the final byte; a 1 is left out, being the
// default.
void append_csi(std::string& s, int n, char final) {
    s += "\x1b[";
    if (n != 1) append_number(s, n);
    s += final;
}

// An absolute cursor position.
std::string position(int row, int col) {
    std::string s = "\x1b[";
    if (row > 0 || col > 0) append_number(s, row + 1);
    if (col > 0) {
        s += ';';
        append_number(s, col + 1);
    }
    s += 'H';
    return s;
}

} // namespace

// The shortest way along a row to col, from column `from` (-1: the cursor
// waits at the right edge after the last column was written, where terminals
// differ in what a relative move counts from; a carriage return or an
// absolute column is certain there).
std::string PosixTerminal::along_row(int row, int from, int col) const {
    // The column absolute is certain from anywhere, but a relative move of
    // the same length is taken first.
    std::string absolute;
    append_csi(absolute, col + 1, 'G');
    auto shorter = [&absolute](std::string s) {
        return s.size() <= absolute.size() ? s : absolute;
    };
    if (from < 0) return shorter("\r" + along_row(row, 0, col));
    if (col == from) return {};
    if (col == 0) return "\r";
    std::string s;
    if (col > from) {
        // Rewriting a few unchanged cells is shorter than a cursor move.
        bool rewrite = col - from <= 3 && out_look_known_;
        for (int c = from; rewrite && c < col; ++c) {
            const Cell& cell = wanted_.row(row)[c];
            rewrite = cell.ch >= 0x20 && cell.ch < 0x7f && cell.same_look(out_look_) &&
                      shown_.row(row)[c] == cell;
        }
        if (rewrite) {
            for (int c = from; c < col; ++c) s += static_cast<char>(wanted_.row(row)[c].ch);
            return s;
        }
        append_csi(s, col - from, 'C');
        std::string from_start = "\r";
        append_csi(from_start, col, 'C');
        if (from_start.size() < s.size()) s = from_start;
        return shorter(s);
    }
    if (col == from - 1) return "\b"; // backspace never erases
    append_csi(s, from - col, 'D');
    return shorter(s);
}

// Straight down or up from row `from` to `to`, the column kept; empty when
// that cannot be done without scrolling: line feed and cursor down stop at
// the bottom of the scrolling region when they start inside it (a line feed
// scrolls there), cursor up and reverse index likewise at its top.
std::string PosixTerminal::vertical(int from, int to) const {
    if (region_top_ < 0 || from == to) return {};
    std::string s;
    if (to > from) {
        const int limit = from <= region_bottom_ ? region_bottom_ : phys_rows_ - 1;
        if (to > limit) return {};
        if (raw_ && to - from <= 3) return std::string(static_cast<size_t>(to - from), '\n');
        append_csi(s, to - from, 'B');
        return s;
    }
    const int limit = from >= region_top_ ? region_top_ : 0;
    if (to < limit) return {};
    if (from - to == 1) return "\x1bM";
    append_csi(s, from - to, 'A');
    return s;
}

void PosixTerminal::out_move(int row, int col) {
    if (row == out_row_ && col == out_col_) return;
    // The shortest of the moves below; of two as short, the earlier: along
    // the row, the position, then up or down and along.
    std::string best;
    bool have = false;
    auto offer = [&](std::string s) {
        if (!have || s.size() < best.size()) best = std::move(s);
        have = true;
    };
    const int from_row = out_row_ >= 0 ? out_row_ : wrap_row_;
    const int from_col = out_row_ >= 0 ? out_col_ : -1;
    if (from_row == row) offer(along_row(row, from_col, col));
    offer(position(row, col));
    if (from_row >= 0 && from_row != row) {
        std::string down_or_up = vertical(from_row, row);
        if (!down_or_up.empty())
            offer(from_col < 0 ? "\r" + down_or_up + along_row(row, 0, col)
                               : down_or_up + along_row(row, from_col, col));
    }
    // The start of the row and a few cells rewritten from there.
    if (col > 0 && col <= 3) offer(position(row, 0) + along_row(row, 0, col));
    out_ += best;
    out_row_ = row;
    out_col_ = col;
    wrap_row_ = -1;
}

// SGR: colours 0..7 are 30-37 (40-47 behind), 8..15 the bright 90-97
// (100-107). Grey on black, the editor's default pair, is shown as the
// terminal's own default colours, so the editor looks right on light and dark
// terminals alike, unless the default colours were changed.
void PosixTerminal::out_look(const Cell& c) {
    if (out_look_known_ && c.same_look(out_look_)) return;
    auto part = [](std::string& sgr, int n) {
        if (!sgr.empty()) sgr += ';';
        append_number(sgr, n);
    };
    // A colour's number; 0 for the terminal's default where plain attributes
    // already give it.
    auto fore = [&](bool from_plain) {
        if (c.fore == DEFAULT_FORE && terminal_defaults_) return from_plain ? 0 : 39;
        return c.fore < 8 ? 30 + c.fore : 90 + c.fore - 8;
    };
    auto back = [&](bool from_plain) {
        if (c.back == DEFAULT_BACK && terminal_defaults_) return from_plain ? 0 : 49;
        return c.back < 8 ? 40 + c.back : 100 + c.back - 8;
    };
    // Everything from plain attributes (no number at all means those), or
    // only what changed, whichever is shorter.
    std::string plain, changed;
    if (fore(true)) part(plain, fore(true));
    if (back(true)) part(plain, back(true));
    if (c.reverse) part(plain, 7);
    if (!plain.empty()) plain = "0;" + plain;
    std::string* sgr = &plain;
    if (out_look_known_) {
        if (c.fore != out_look_.fore) part(changed, fore(false));
        if (c.back != out_look_.back) part(changed, back(false));
        if (c.reverse != out_look_.reverse) part(changed, c.reverse ? 7 : 27);
        if (changed.size() < plain.size()) sgr = &changed;
    }
    out_ += "\x1b[";
    out_ += *sgr;
    out_ += 'm';
    out_look_ = c;
    out_look_known_ = true;
}

// One cell, one glyph: control bytes never reach the terminal, and a byte
// above 127 is shown as the Latin-1 character of that number on a UTF-8
// terminal so that it cannot start a multi-byte sequence by accident.
void PosixTerminal::out_char(uint32_t ch) {
    if (ch >= static_cast<uint32_t>(CLUSTER_BASE)) {
        // A glyph and its combining marks; a terminal without UTF-8 gets
        // the glyph alone.
        std::u32string glyph = cell_code_points(ch);
        if (!utf8_) glyph.resize(1);
        for (char32_t cp : glyph) out_char(cp);
        return;
    }
    if (ch < 0x20 || ch == 0x7f || (ch >= 0x80 && ch < 0xa0) || ch > 0x10ffff ||
        (!utf8_ && ch > 0xff))
        ch = '?';
    if (ch < 0x80 || !utf8_)
        out_ += static_cast<char>(ch);
    else
        append_utf8(out_, ch);
}

// A glyph followed by a right-half cell is written once and covers both
// cells; a right half whose glyph is not a wide one shows as a blank.
void PosixTerminal::out_cell(int row, int col, const Cell& c) {
    // The look first: a move may rewrite cells of that look on its way.
    out_look(c);
    out_move(row, col);
    Cell* want = wanted_.row(row);
    const bool wide = utf8_ && col + 1 < phys_cols_ && col + 1 < wanted_.columns() &&
                      is_right_half(want[col + 1]) && glyph_width(cell_base(c.ch)) == 2;
    out_char(is_right_half(c) ? ' ' : c.ch);
    shown_.row(row)[col] = c;
    if (wide) {
        shown_.row(row)[col + 1] = want[col + 1];
        ++out_col_;
    }
    // Past the last column the cursor waits to wrap: its place is unknown.
    if (++out_col_ >= phys_cols_) {
        wrap_row_ = row;
        out_row_ = out_col_ = -1;
    }
}

namespace {

enum class Shift { none, insert, remove };

// Which one-cell shift of the shown row, if any, leaves the fewest cells to
// write for cells first..last_diff; a shift costs about as much as writing
// a few cells, so it must save more than that.
Shift best_shift(const Cell* want, const Cell* have, int first, int last_diff, int ncols) {
    int plain = 0, ins = 1, del = 0;
    for (int c = first; c <= last_diff; ++c) {
        plain += !(want[c] == have[c]);
        if (c > first) ins += !(want[c] == have[c - 1]);
        del += c + 1 < ncols ? !(want[c] == have[c + 1]) : !(want[c] == Cell{});
    }
    // Past last_diff want equals have; after a shift those cells differ
    // wherever the row is not uniform, and the last cell always changes.
    for (int c = last_diff + 1; c < ncols; ++c) {
        ins += !(want[c] == have[c - 1]);
        del += c + 1 < ncols ? !(want[c] == have[c + 1]) : !(want[c] == Cell{});
    }
    const int saving = 6;
    if (ins + saving <= plain && ins <= del) return Shift::insert;
    if (del + saving <= plain) return Shift::remove;
    return Shift::none;
}

} // namespace

void PosixTerminal::repaint_row(int r, int ncols) {
    Cell* want = wanted_.row(r);
    Cell* have = shown_.row(r);
    int first = 0;
    while (first < ncols && want[first] == have[first]) ++first;
    if (first == ncols) return;
    // A character typed or deleted inside a line shifts the rest of it: the
    // terminal shifts it itself with one insert or delete (the new blank
    // takes the default look, so that is what the image assumes), and only
    // the cells the shift did not bring right are written afterwards (the
    // "$" of a line longer than the screen, the character that comes in).
    int last_diff = ncols - 1;
    while (want[last_diff] == have[last_diff]) --last_diff;
    // Shifting by one cell would split wide glyphs: not on rows with any.
    const bool has_wide = std::any_of(want + first, want + ncols, is_right_half) ||
                          std::any_of(have + first, have + ncols, is_right_half);
    if (last_diff - first >= 6 && !has_wide) {
        switch (best_shift(want, have, first, last_diff, ncols)) {
        case Shift::insert:
            out_move(r, first);
            out_look(Cell{});
            out_ += "\x1b[@";
            std::copy_backward(have + first, have + ncols - 1, have + ncols);
            have[first] = Cell{};
            break;
        case Shift::remove:
            out_move(r, first);
            out_look(Cell{});
            out_ += "\x1b[P";
            std::copy(have + first + 1, have + ncols, have + first);
            have[ncols - 1] = Cell{};
            break;
        case Shift::none:
            break;
        }
        while (first < ncols && want[first] == have[first]) ++first;
        if (first == ncols) return;
    }
    // A run of blanks up to the right edge is sent as one erase to the end
    // of the line (erased cells take the background colour; reversed blanks
    // are written out since terminals differ on erasing those).
    int tail = ncols;
    const Cell& last = want[ncols - 1];
    if (last.ch == ' ' && !last.reverse)
        while (tail > 0 && want[tail - 1] == last) --tail;
    // Writing over either half of a wide glyph the terminal shows wipes the
    // whole glyph, and a wide glyph is written with both its cells: a cell
    // whose right neighbour is, or replaces, a right half goes out with it.
    int c = first;
    if (c > 0 && (is_right_half(want[c]) || is_right_half(have[c]))) --c;
    for (; c < tail; ++c) {
        // The right half of a wide glyph went out with the glyph.
        if (is_right_half(want[c]) && c > 0 && utf8_ && glyph_width(cell_base(want[c - 1].ch)) == 2)
            continue;
        bool pair = c + 1 < ncols && !(want[c + 1] == have[c + 1]) &&
                    (is_right_half(want[c + 1]) || is_right_half(have[c + 1]));
        if (!(want[c] == have[c]) || pair) out_cell(r, c, want[c]);
    }
    while (c < ncols && want[c] == have[c]) ++c;
    if (c < ncols && tail - 1 < c) {
        out_move(r, c);
        out_look(last);
        out_ += "\x1b[K";
        std::fill(have + c, have + ncols, last);
    }
}

namespace {

bool rows_equal(const Cell* a, const Cell* b, int ncols) {
    return std::equal(a, a + ncols, b);
}

bool row_blank(const Cell* a, int ncols) {
    return std::all_of(a, a + ncols, [](const Cell& c) { return c == Cell{}; });
}

} // namespace

// Scrolling a window by a few lines: when a band of wanted rows is what the
// terminal shows a few rows lower (or higher), the terminal moves the band
// itself inside a scroll region, and only the rows that come in are written.
// Line feed at the region's bottom and reverse index at its top are the
// scrolling every terminal has. The region is left set for the next scroll
// (restoring the terminal resets it).
void PosixTerminal::scroll_band(int nrows, int ncols) {
    int best_d = 0, best_top = 0, best_len = 0;
    for (int d = -4; d <= 4; ++d) {
        if (d == 0) continue;
        int run = 0, changed = 0;
        for (int r = 0; r <= nrows; ++r) {
            int from = r + d;
            bool match = r < nrows && from >= 0 && from < nrows &&
                         rows_equal(wanted_.row(r), shown_.row(from), ncols) &&
                         !row_blank(wanted_.row(r), ncols);
            if (match) {
                ++run;
                changed += !rows_equal(wanted_.row(r), shown_.row(r), ncols);
                continue;
            }
            if (run > best_len && changed * 2 > run) {
                best_len = run;
                best_top = r - run;
                best_d = d;
            }
            run = changed = 0;
        }
    }
    if (best_len < 3) return;
    // The region covers the band where it is now and where it goes.
    const int n = best_d > 0 ? best_d : -best_d;
    const int top = best_d > 0 ? best_top : best_top - n;
    const int bottom = best_top + best_len - 1 + (best_d > 0 ? n : 0);
    out_look(Cell{}); // lines that come in take the default look
    if (top != region_top_ || bottom != region_bottom_) {
        if (top == 0 && bottom == phys_rows_ - 1)
            out_ += "\x1b[r";
        else
            out_ += "\x1b[" + std::to_string(top + 1) + ';' + std::to_string(bottom + 1) + 'r';
        region_top_ = top;
        region_bottom_ = bottom;
        out_row_ = out_col_ = 0; // setting the region homes the cursor
        wrap_row_ = -1;
    }
    // The cursor stays on the edge row the lines scrolled at.
    if (best_d > 0) {
        out_move(bottom, 0);
        out_.append(static_cast<size_t>(n), '\n');
    } else {
        out_move(top, 0);
        for (int i = 0; i < n; ++i) out_ += "\x1bM";
    }
    // The shown image moves with the terminal's.
    if (best_d > 0) {
        for (int r = top; r + n <= bottom; ++r)
            std::copy_n(shown_.row(r + n), wanted_.columns(), shown_.row(r));
        for (int r = bottom - n + 1; r <= bottom; ++r)
            std::fill(shown_.row(r), shown_.row(r) + wanted_.columns(), Cell{});
    } else {
        for (int r = bottom; r - n >= top; --r)
            std::copy_n(shown_.row(r - n), wanted_.columns(), shown_.row(r));
        for (int r = top; r < top + n; ++r)
            std::fill(shown_.row(r), shown_.row(r) + wanted_.columns(), Cell{});
    }
}

int PosixTerminal::flush() {
    if (!open_) return TRUE;
    if (!terminal_taken()) return TRUE; // a child has the terminal
    out_ = pending_;
    pending_.clear();
    int nrows = std::min(phys_rows_, wanted_.rows());
    int ncols = std::min(phys_cols_, wanted_.columns());
    if (default_pair_ != terminal_defaults_) {
        terminal_defaults_ = default_pair_; // what was sent as "default" changed meaning
        full_repaint_ = true;
    }
    if (full_repaint_) {
        // Screen content unknown: clear it in the blank look and take it as
        // blank.
        out_look_known_ = false;
        out_look(Cell{});
        out_ += "\x1b[r\x1b[H\x1b[2J";
        region_top_ = 0;
        region_bottom_ = phys_rows_ - 1;
        shown_.fill(Cell{});
        out_row_ = out_col_ = 0;
        wrap_row_ = -1;
        full_repaint_ = false;
    }
    scroll_band(nrows, ncols);
    // Blank rows down to the bottom: one erase to the end of the screen when
    // that clears at least two rows that show something.
    int blank_from = nrows;
    while (blank_from > 0) {
        const Cell* w = wanted_.row(blank_from - 1);
        if (!std::all_of(w, w + ncols, [](const Cell& c) { return c == Cell{}; })) break;
        --blank_from;
    }
    int dirty_blank = 0;
    for (int r = blank_from; r < nrows; ++r) {
        const Cell* s = shown_.row(r);
        if (!std::all_of(s, s + ncols, [](const Cell& c) { return c == Cell{}; })) ++dirty_blank;
    }
    if (dirty_blank >= 2) {
        out_move(blank_from, 0);
        out_look(Cell{});
        out_ += "\x1b[J";
        for (int r = blank_from; r < nrows; ++r)
            std::fill(shown_.row(r), shown_.row(r) + wanted_.columns(), Cell{});
    }
    for (int r = 0; r < nrows; ++r) repaint_row(r, ncols);

    decoder_.set_moves_wanted(moves_wanted_);
    if (moves_wanted_ != (moves_mode_on != 0)) {
        out_ += moves_wanted_ ? "\x1b[?1003h" : "\x1b[?1003l";
        moves_mode_on = moves_wanted_;
    }
    out_move(std::clamp(vis_row_, 0, nrows - 1), std::clamp(vis_col_, 0, ncols - 1));
    const char* p = out_.data();
    size_t n = out_.size();
    while (n > 0) {
        ssize_t w = ::write(fd_, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                struct pollfd pfd = {fd_, POLLOUT, 0};
                poll(&pfd, 1, 100);
                continue;
            }
            break;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return TRUE;
}

// ---- input ----

void PosixTerminal::report(char event) {
    input_ += '\0';
    input_ += static_cast<char>(TERMINAL_EVENT_FLAGS);
    input_ += event;
}

// Takes in what the signal handlers noted; true when that put an event in
// front of the input.
bool PosixTerminal::handle_signals() {
    if (wake_[0] >= 0) {
        char buf[64];
        while (::read(wake_[0], buf, sizeof buf) > 0) {
        }
    }
    if (!terminal_taken() && open_) {
        take_terminal(); // came back to the foreground after a stop
        if (terminal_taken()) terminal_continued = 1;
    }
    const bool events = terminal_continued || terminal_resized;
    if (terminal_continued) {
        terminal_continued = 0;
        full_repaint_ = true;
        report(TERMINAL_CONTINUED);
    }
    if (terminal_resized) {
        terminal_resized = 0;
        take_size();
        full_repaint_ = true;
        report(TERMINAL_RESIZED);
    }
    return events;
}

// Waits up to timeout_ms (-1: for ever) for terminal bytes and decodes
// them; false when the wait ended for another reason.
bool PosixTerminal::read_input(int timeout_ms) {
    struct pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    int r = poll(fds, wake_[0] >= 0 ? 2 : 1, timeout_ms);
    if (r <= 0) return false;
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
    char buf[4096];
    ssize_t got = ::read(fd_, buf, sizeof buf);
    if (got > 0) {
        decoder_.feed(std::string_view(buf, static_cast<size_t>(got)), input_);
        return true;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    on_fatal_signal(SIGHUP); // the terminal went away
    return false;
}

int PosixTerminal::get_char() {
    for (;;) {
        if (input_head_ < input_.size()) {
            unsigned char c = static_cast<unsigned char>(input_[input_head_++]);
            if (input_head_ == input_.size()) {
                input_.clear();
                input_head_ = 0;
            }
            return c;
        }
        // An event goes to the editor before anything is shown: the screen
        // is drawn again for it anyway.
        if (handle_signals()) continue;
        flush();
        if (decoder_.pending()) {
            // The rest of a sequence arrives at once; a lone ESC does not.
            // Inside a paste the only sequence is its end marker, which is
            // certain to come: a slow link gets longer to deliver it.
            int delay = decoder_.in_paste() ? std::max(esc_delay_, 2000) : esc_delay_;
            if (!read_input(delay) && !terminal_resized && !terminal_continued)
                decoder_.timeout(input_);
        } else {
            int wait = idle_work.due_ms ? idle_work.due_ms() : -1;
            if (!read_input(wait) && wait >= 0 && idle_work.run) idle_work.run();
        }
    }
}

bool PosixTerminal::typeahead() {
    if (input_head_ < input_.size()) return true;
    struct pollfd pfd = {fd_, POLLIN, 0};
    return poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN);
}

void PosixTerminal::suspend_for_child() {
    flush();
    set_terminal_wanted(false);
    restore_terminal();
}

void PosixTerminal::resume_after_child() {
    set_terminal_wanted(true);
    take_terminal();
    full_repaint_ = true;
}

} // namespace

Terminal* make_posix_terminal() {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return new PosixTerminal(fd, true);
    return new PosixTerminal(0, false);
}

Terminal* make_posix_terminal_on(int fd) {
    return new PosixTerminal(fd, false);
}
