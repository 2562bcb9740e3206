// A terminal that counts what the display sends through it and passes it on
// to another terminal. The size fields are copied in on wrap and back out on
// unwrap, since the display reads them from whichever terminal is current.
#pragma once
#include "display/terminal.hpp"

struct CountingTerminal : Terminal {
    Terminal* inner;
    long chars = 0, moves = 0, erases = 0, colour_changes = 0, reverse_changes = 0, flushes = 0;
    // What the editor last set on the terminal (-1: nothing yet).
    int default_fore = -1, default_back = -1, mouse_moves = -1;

    explicit CountingTerminal(Terminal* t) : inner(t) { copy_fields(*inner, *this); }
    // Bytes an ECMA-48 terminal would receive, roughly: a cursor move is
    // about 8 bytes, an erase 3, a colour 5, a reverse switch 4.
    long bytes() const {
        return chars + 8 * moves + 3 * erases + 5 * colour_changes + 4 * reverse_changes;
    }
    void reset() { chars = moves = erases = colour_changes = reverse_changes = flushes = 0; }
    void give_back() { copy_fields(*this, *inner); }

    static void copy_fields(const Terminal& from, Terminal& to) {
        to.max_rows = from.max_rows;
        to.last_row = from.last_row;
        to.max_cols = from.max_cols;
        to.cols = from.cols;
        to.row_origin = from.row_origin;
        to.col_origin = from.col_origin;
        to.margin = from.margin;
        to.scroll_size = from.scroll_size;
        to.pause = from.pause;
    }

    int open() override { return inner->open(); }
    int close() override { return inner->close(); }
    int kbd_open() override { return inner->kbd_open(); }
    int kbd_close() override { return inner->kbd_close(); }
    int get_char() override { return inner->get_char(); }
    void put_char(int c) override {
        ++chars;
        inner->put_char(c);
    }
    void put_cells(const char32_t* cells, int n) override {
        chars += n;
        inner->put_cells(cells, n);
    }
    int flush() override {
        ++flushes;
        return inner->flush();
    }
    void move(int row, int col) override {
        ++moves;
        inner->move(row, col);
    }
    void erase_eol() override {
        ++erases;
        inner->erase_eol();
    }
    void erase_eop() override {
        ++erases;
        inner->erase_eop();
    }
    void clear_desk() override { inner->clear_desk(); }
    int beep() override { return inner->beep(); }
    void reverse(int on) override {
        ++reverse_changes;
        inner->reverse(on);
    }
    int resolution(int mode) override { return inner->resolution(mode); }
    void set_fore(int color) override {
        ++colour_changes;
        inner->set_fore(color);
    }
    void set_back(int color) override {
        ++colour_changes;
        inner->set_back(color);
    }
    bool typeahead() override { return inner->typeahead(); }
    TerminalSize size() override { return inner->size(); }
    bool input_exhausted() override { return inner->input_exhausted(); }
    bool has_console() override { return inner->has_console(); }
    void set_default_colours(int fore, int back) override {
        default_fore = fore;
        default_back = back;
        inner->set_default_colours(fore, back);
    }
    void want_mouse_moves(bool on) override {
        mouse_moves = on;
        inner->want_mouse_moves(on);
    }
};

// Routes the display through a counter for the life of the object.
struct CountingScope {
    Terminal* saved;
    CountingTerminal counter;
    CountingScope() : saved(term), counter(term) { term = &counter; }
    ~CountingScope() {
        counter.give_back();
        term = saved;
    }
};
