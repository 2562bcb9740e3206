// Screen records and the screen list (most recently used first): creating,
// finding and switching screens, and repainting every screen back to front.
#include "display/screen.hpp"

#include <new>

#include "core/core.hpp"
#include "display/message.hpp"
#include "display/mode_line.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "display/window.hpp"

// Screens form a linked list whose head is the one in use. That screen's live windows and geometry
// sit in ed and term, so the saved geometry in its record can lag behind them. switch_screen
// writes the live values into the old record, moves the new one to the front and loads its values.
// Repainting is built on it, switching to the screens one after another.
Screen* screen_list() {
    return ed.current_screen;
}

namespace {

void walk_windows(void (*fn)(Window*, void*), void* context) {
    for (Screen* sp = screen_list(); sp; sp = sp->next)
        for (Window* wp = sp->first_window; wp; wp = wp->next) fn(wp, context);
}

// Every screen's windows tile it down to its message line.
std::string check_screens() {
    for (const Screen* sp = screen_list(); sp; sp = sp->next) {
        // The current screen's record is refreshed only when it is switched away from, so its
        // height comes from term.
        int last_row = sp == ed.current_screen ? term->last_row : sp->saved_last_row;
        int row = 0;
        const Window* last = nullptr;
        for (const Window* wp = sp->first_window; wp; wp = wp->next) {
            if (wp->top_row != row || wp->rows < 1)
                return "windows of screen " + sp->name + " do not tile";
            // The extra row is the mode line: a window at row 0 with 22 text rows makes the next
            // start at 23, or last_row must be 23 if none follows.
            row = wp->top_row + wp->rows + 1;
            last = wp;
        }
        if (!last) return "screen " + sp->name + " has no window";
        if (row != last_row)
            return "windows of screen " + sp->name + " do not reach the message line";
    }
    return "";
}

const bool registered = [] {
    services.each_window = walk_windows;
    services.check_screens = check_screens;
    return true;
}();

} // namespace

namespace {
// The record alone, its windows already gone.
void free_screen_record(Screen* sp) {
    // The record was built by placement new in a raw block, so it is destroyed by hand and not
    // with delete.
    sp->~Screen();
    std::free(sp);
}
} // namespace

Screen* create_screen(const std::string& name, Buffer* bp) {
    void* block = alloc_or_reclaim(sizeof(Screen));
    if (!block) return nullptr;
    Screen* sp = new (block) Screen;
    Window* wp = new_window();
    if (!wp) {
        free_screen_record(sp);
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
    // The first update frames the window around the point.
    wp->top_line = bp->header_line;
    wp->dot = {bp->dot.line ? bp->dot.line : bp->first_line(), bp->dot.line ? bp->dot.offset : 0};
    wp->top_row = 0;
    wp->rows = term->last_row - 1;
    wp->fore_color = disp.default_fore;
    wp->back_color = disp.default_back;
    // Forced, so that a point at the end of the buffer does not leave the
    // window showing nothing but the end.
    wp->flags = UPD_FORCE | UPD_HARD | UPD_MODE;
    if (!ed.current_screen) {
        ed.current_screen = sp;
    } else {
        Screen* last = ed.current_screen;
        while (last->next) last = last->next;
        last->next = sp;
    }
    return sp;
}

// When names repeat, the most recently used screen wins, as the walk starts at the head.
Screen* find_screen_by_name(const std::string& name) {
    for (Screen* sp = ed.current_screen; sp; sp = sp->next)
        if (sp->name == name) return sp;
    return nullptr;
}

int switch_screen(Screen* sp, bool announce) {
    if (!sp) return FALSE;
    Screen* old = ed.current_screen;
    if (sp == old) return TRUE;
    // The window that was current is drawn as one that is not.
    Window* cw = ed.current_window;
    ensure_screen_images();
    ed.current_window = nullptr;
    build_mode_line(cw);
    ed.current_window = cw;
    // The mode line was just built with no current window; with the flag still set, the update
    // below could build it again with cw as current.
    cw->flags &= ~UPD_MODE;
    update_display(true);

    // Save first: the loading further down overwrites the live copy of the old layout and
    // geometry.
    old->resume_window = ed.current_window;
    old->first_window = ed.window_list;
    old->saved_row_origin = term->row_origin;
    old->saved_col_origin = term->col_origin;
    old->saved_last_row = term->last_row;
    old->saved_cols = term->cols;

    // sp must be on the list, as this walk has no end test. Switching to C in A, B, C gives C, A,
    // B.
    Screen* prev = old;
    while (prev->next != sp) prev = prev->next;
    prev->next = sp->next;
    sp->next = old;
    ed.current_screen = sp;
    ed.window_list = sp->first_window;
    ed.current_window = sp->resume_window;
    ed.current_buffer = ed.current_window->buffer;

    if (sp->saved_row_origin != term->row_origin || sp->saved_col_origin != term->col_origin ||
        sp->saved_last_row != term->last_row || sp->saved_cols != term->cols) {
        term->row_origin = sp->saved_row_origin;
        term->col_origin = sp->saved_col_origin;
        term->last_row = sp->saved_last_row;
        term->cols = sp->saved_cols;
        // Both values derive from the width and are not saved: 80 columns give a margin of 8 and a
        // scroll size of 64.
        term->margin = term->cols / 10;
        term->scroll_size = term->cols - 2 * (term->cols / 10);
        mark_screen_garbage();
    }
    mark_all_windows();
    if (announce) message_write("[Switched to screen %s]", sp->name.c_str());
    return TRUE;
}

// Recursion reaches the tail before anything is switched, so the front screen is drawn last.
// Called on the head of A, B, C, it passes through C A B and B C A and ends at A B C, the order it
// began with.
void repaint_all_screens(Screen* sp) {
    if ((settings.gflags & GFLAG_NO_REDRAW) || !sp) return;
    if (sp == ed.current_screen) {
        term->move(0, 0);
        disp.term_row = disp.term_col = 1000;
        term->clear_desk();
        if (!sp->next) mark_screen_garbage();
    }
    if (sp->next) repaint_all_screens(sp->next);
    switch_screen(sp, false);
    // Whatever this screen covers was cleared or overdrawn since its rows
    // were last written: write them whole.
    mark_screen_garbage();
    update_display(true);
}

const std::string& current_screen_name() {
    return ed.current_screen->name;
}

int switch_screen_by_name(const std::string& name) {
    Screen* sp = find_screen_by_name(name);
    return sp ? switch_screen(sp, true) : FALSE;
}

// sp must be on the list and not at its head, since the search begins with the head's successor.
void delete_other_screen(Screen* sp) {
    Screen* prev = ed.current_screen;
    while (prev->next != sp) prev = prev->next;
    prev->next = sp->next;
    while (Window* wp = sp->first_window) {
        sp->first_window = wp->next;
        detach_window(wp);
        free_window(wp);
    }
    free_screen_record(sp);
    repaint_all_screens(ed.current_screen);
}

void free_all_screens() {
    while (Screen* sp = ed.current_screen) {
        // Unlinked before it is freed, so the head never points at a freed record.
        ed.current_screen = sp->next;
        while (Window* wp = sp->first_window) {
            sp->first_window = wp->next;
            if (wp->buffer) --wp->buffer->window_count;
            free_window(wp);
        }
        free_screen_record(sp);
    }
    ed.window_list = nullptr;
    ed.current_window = nullptr;
}
