// The display update. (A simple full renderer: every update redraws each
// window's rows and mode line and places the cursor on the point.)
#include "display/update.hpp"

#include <string>

#include "display/terminal.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"
#include "input/editor.hpp"

DisplayState disp;

namespace {
StateReset reset_display([] { disp = DisplayState{}; });

int vrow = 0, vcol = 0;

bool line_visible(Window* wp, Line* target) {
    Line* lp = wp->top_line;
    for (int i = 0; i < wp->rows; ++i) {
        if (lp == target) return true;
        if (lp == wp->buffer->header_line) return false;
        lp = lp->next;
    }
    return false;
}

void reframe(Window* wp) {
    if (!(wp->flags & UPD_FORCE) && line_visible(wp, wp->dot_line)) return;
    int back = wp->rows / 2;
    Line* lp = wp->dot_line;
    while (back-- > 0 && lp->prev != wp->buffer->header_line) lp = lp->prev;
    wp->top_line = lp;
}

void put_line(Window* wp, Line* lp, int row) {
    term->move(row, 0);
    int col = 0;
    int first = wp->first_col;
    if (lp != wp->buffer->header_line) {
        for (int32_t i = 0; i < lp->used && col - first < term->cols; ++i) {
            unsigned char c = static_cast<unsigned char>(lp->text()[i]);
            int w = char_width(c, col);
            for (int k = 0; k < w; ++k, ++col) {
                if (col < first || col - first >= term->cols) continue;
                int shown = ' ';
                if (c == '\t') shown = ' ';
                else if (c < 0x20 || c == 0x7f) shown = k == 0 ? '^' : (c ^ 0x40);
                else if (c >= 0x80 && settings.disphigh) shown = "0123456789ABCDEF"[k == 0 ? c >> 4 : c & 15];
                else shown = c;
                term->put_char(shown);
            }
        }
    }
    term->erase_eol();
}

void put_mode_line(Window* wp) {
    std::string s = "-- Quorvex: ";
    s += wp->buffer->name;
    if (!wp->buffer->file_name.empty()) s += " (" + wp->buffer->file_name + ")";
    if (wp->buffer->flags & BF_CHANGED) s[1] = '*';
    term->move(wp->top_row + wp->rows, 0);
    term->reverse(1);
    for (int i = 0; i < term->cols; ++i)
        term->put_char(i < static_cast<int>(s.size()) ? static_cast<unsigned char>(s[static_cast<size_t>(i)]) : '-');
    term->reverse(0);
}

} // namespace

int display_open() {
    term->open();
    term->kbd_open();
    return TRUE;
}

int display_close() {
    term->move(term->last_row, 0);
    term->erase_eol();
    term->flush();
    term->kbd_close();
    term->close();
    return TRUE;
}

void mark_screen_garbage() { disp.screen_garbage = true; }

int update_display(bool force) {
    if (!force && term->typeahead()) return TRUE;
    for (Window* wp = ed.window_list; wp; wp = wp->next) {
        reframe(wp);
        Line* lp = wp->top_line;
        for (int r = 0; r < wp->rows; ++r) {
            put_line(wp, lp, wp->top_row + r);
            if (lp != wp->buffer->header_line) lp = lp->next;
        }
        put_mode_line(wp);
        wp->flags = 0;
    }
    Window* wp = ed.current_window;
    int row = wp->top_row;
    for (Line* lp = wp->top_line; lp != wp->dot_line && lp != wp->buffer->header_line; lp = lp->next) ++row;
    disp.cursor_row = row;
    disp.cursor_col = current_column() - wp->first_col;
    term->move(disp.cursor_row, disp.cursor_col);
    disp.screen_garbage = false;
    term->flush();
    return TRUE;
}

void virtual_move(int row, int col) {
    vrow = row;
    vcol = col;
    term->move(row, col);
}
void virtual_put_char(int c) {
    term->put_char(c);
    ++vcol;
}
void virtual_erase_eol() { term->erase_eol(); }
