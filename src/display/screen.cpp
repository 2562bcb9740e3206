// Screen records and the screen list (most recently used first).
#include "display/screen.hpp"

#include "display/terminal.hpp"
#include "display/window.hpp"
#include "input/editor.hpp"

Screen* screen_list() { return ed.current_screen; }

Screen* create_screen(const std::string& name, Buffer* bp) {
    auto* sp = new (std::nothrow) Screen;
    if (!sp) return nullptr;
    Window* wp = new_window();
    if (!wp) {
        delete sp;
        return nullptr;
    }
    sp->name = name;
    sp->first_window = sp->resume_window = wp;
    sp->saved_row_origin = term->row_origin;
    sp->saved_col_origin = term->col_origin;
    sp->saved_last_row = term->last_row;
    sp->saved_cols = term->cols;
    wp->buffer = bp;
    ++bp->window_count;
    wp->top_line = wp->dot_line = bp->first_line();
    wp->dot_offset = 0;
    wp->top_row = 0;
    wp->rows = term->last_row - 1;
    wp->fore_color = 7;
    wp->back_color = 0;
    wp->flags = UPD_HARD | UPD_MODE;
    // New screens go at the end of the list.
    if (!ed.current_screen) ed.current_screen = sp;
    else {
        Screen* last = ed.current_screen;
        while (last->next) last = last->next;
        last->next = sp;
    }
    return sp;
}

Screen* find_screen_by_name(const std::string& name) {
    for (Screen* sp = ed.current_screen; sp; sp = sp->next)
        if (sp->name == name) return sp;
    return nullptr;
}

void free_all_screens() {
    while (Screen* sp = ed.current_screen) {
        ed.current_screen = sp->next;
        while (Window* wp = sp->first_window) {
            sp->first_window = wp->next;
            if (wp->buffer) --wp->buffer->window_count;
            free_window(wp);
        }
        delete sp;
    }
    ed.window_list = nullptr;
    ed.current_window = nullptr;
}
