// The screen commands: cycling, finding, deleting, renaming and listing
// screens.
#include "command/commands.hpp"
#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"

namespace {
constexpr int NSCREEN_NAME = 128;
// Equals the width of the first column in the heading rows of list_screens; change them together,
// or the buffer names no longer line up under "Buffers".
constexpr size_t NAME_FIELD = 15;
constexpr size_t LIST_WIDTH = 78;
} // namespace

int cycle_screens(int, int) {
    // The walk starts at the current screen and stops at the tail of the list; with a single
    // screen that is the current one itself.
    Screen* last = ed.current_screen;
    while (last->next) last = last->next;
    return switch_screen(last, true);
}

int find_screen(int, int) {
    std::string name;
    int status = prompt_line("Find Screen: ", name, NSCREEN_NAME);
    if (status != TRUE) return status;
    Screen* sp = find_screen_by_name(name);
    if (!sp) {
        // The new screen shows the current buffer at the current point.
        Buffer* bp = ed.current_buffer;
        // The live point is in the window, and the buffer's own dot may be stale while it is
        // displayed, so it is refreshed before create_screen gets the buffer.
        bp->dot = ed.current_window->dot;
        sp = create_screen(name, bp);
    }
    return switch_screen(sp, true);
}

int delete_screen(int, int) {
    std::string name;
    int status = prompt_line("Delete Screen: ", name, NSCREEN_NAME);
    if (status != TRUE) return status;
    Screen* sp = find_screen_by_name(name);
    if (!sp) {
        message_write("[No such screen]");
        return FALSE;
    }
    if (sp == ed.current_screen) {
        message_write("%%Can't delete current screen");
        return FALSE;
    }
    delete_other_screen(sp);
    return TRUE;
}

int rename_screen(int, int) {
    std::string name;
    int status = prompt_line("Change screen name to: ", name, NSCREEN_NAME);
    if (status != TRUE) return status;
    // The current screen is not exempt, so giving it the name it already has is refused too.
    if (find_screen_by_name(name)) {
        message_write("[Screen name already in use]");
        return FALSE;
    }
    ed.current_screen->name = name;
    return TRUE;
}

int list_screens(int, int) {
    Buffer* bp = list_buffer(ed.list_screens_buffer, "[Screens]");
    if (!bp) return FALSE;
    // clear_buffer asks before discarding a changed buffer that is not invisible. Dropping the
    // flag first lets the listing be rebuilt without that question.
    bp->flags &= ~BF_CHANGED;
    int status = clear_buffer(bp);
    if (status != TRUE) return status;
    bp->file_name.clear();
    if (buffer_append_line(bp, "Screen         Buffers") != TRUE ||
        buffer_append_line(bp, "------         -------") != TRUE)
        return FALSE;
    for (Screen* sp = ed.current_screen; sp; sp = sp->next) {
        std::string line = sp->name.substr(0, NAME_FIELD);
        line.resize(NAME_FIELD, ' ');
        bool first = true;
        for (Window* wp = sp->first_window; wp; wp = wp->next) {
            const std::string& name = wp->buffer->name;
            // The 1 stands for the separating space and is counted even before the first name.
            // After the 15-column field a name of 62 characters still fits (62 + 15 + 1 = 78),
            // while one of 63 moves to a new row.
            if (name.size() + line.size() + 1 > LIST_WIDTH) {
                if (buffer_append_line(bp, line) != TRUE) return FALSE;
                // Continuation rows leave the screen column blank.
                line.assign(NAME_FIELD, ' ');
                first = true;
            }
            if (!first) line += ' ';
            line += name;
            first = false;
        }
        // Writes the row still being filled; the loop above only writes rows that overflowed.
        if (buffer_append_line(bp, line) != TRUE) return FALSE;
    }
    return show_list_buffer(bp);
}
