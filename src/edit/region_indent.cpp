// Shifting the region's lines right by tabs and back left.
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/motion.hpp"
#include "edit/region.hpp"

namespace {

// Both commands let region_line_count put the point on the region's first line and count its
// lines, then edit each line and step down with next_line. A failed insert or delete returns at
// once, skipping finish and leaving the lines already shifted as they are.
int finish(bool to_line_start) {
    if (to_line_start) ed.current_window->dot.offset = 0;
    ed.this_command_flags &= ~CF_LINE;
    line_changed(UPD_EDIT);
    return TRUE;
}

} // namespace

int indent_region(int f, int n) {
    if (in_view_mode()) return view_refusal();
    int tabs = f ? n : 1;
    int lines = region_line_count();
    Window* wp = ed.current_window;
    bool cmode = wp->buffer->modes & MD_CMODE;
    for (int i = 0; i < lines; ++i) {
        wp->dot.offset = 0;
        Line* lp = wp->dot.line;
        // With MD_CMODE on, a line whose very first byte is # stays put; a # after blanks is
        // indented like other text.
        bool directive = cmode && lp->used() > 0 && lp->text()[0] == '#';
        if (!directive && tabs > 0) {
            int status = line_insert(tabs, '\t');
            if (status != TRUE) return status;
        }
        next_line(FALSE, 1);
    }
    return finish(true);
}

int undent_region(int f, int n) {
    if (in_view_mode()) return view_refusal();
    int times = f ? n : 1;
    int lines = region_line_count();
    Window* wp = ed.current_window;
    for (int i = 0; i < lines; ++i) {
        for (int k = 0; k < times; ++k) {
            wp->dot.offset = 0;
            Line* lp = wp->dot.line;
            // Checked before each delete, so with times at 3 a line starting with one tab loses
            // just that one.
            if (lp->used() == 0 || lp->text()[0] != '\t') break;
            int status = line_delete(1, FALSE);
            if (status != TRUE) return status;
        }
        next_line(FALSE, 1);
    }
    return finish(false);
}
