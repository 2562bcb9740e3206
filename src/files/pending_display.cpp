// Screen switching as the file commands need it until the display side
// provides its own: the weak definition below gives way to the real one.
#include "display/screen.hpp"
#include "display/window.hpp"
#include "input/editor.hpp"

[[gnu::weak]] int switch_screen(Screen* sp, bool) {
    if (!sp || sp == ed.current_screen) return TRUE;
    Screen** link = &ed.current_screen;
    while (*link && *link != sp) link = &(*link)->next;
    if (!*link) return FALSE;
    ed.current_screen->resume_window = ed.current_window;
    *link = sp->next;
    sp->next = ed.current_screen;
    ed.current_screen = sp;
    ed.window_list = sp->first_window;
    ed.current_window = sp->resume_window ? sp->resume_window : sp->first_window;
    ed.current_buffer = ed.current_window->buffer;
    mark_all_windows(UPD_HARD | UPD_MODE);
    return TRUE;
}
