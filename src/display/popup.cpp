// The pop-up list: a buffer's lines shown over the screen a page at a time
// with a "--- more ---" pause. A key other than a space ends the list and is
// handed back to the command loop, which runs it as the next command.
#include "core/core.hpp"
#include "display/key_source.hpp"
#include "display/message.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "display/window.hpp"

namespace {

// When the list waits for a key, its page is written even with keys
// waiting: the user is being asked to read it.
void write_page() {
    write_changed_rows(settings.popwait);
    term->flush();
}

void render_popup_row(int row, const Line* lp) {
    virtual_move(row, 0);
    virtual_put_text(lp->text(), lp->used());
    virtual_erase_eol();
    VideoRow& v = disp.vscreen[static_cast<size_t>(row)];
    v.fore = disp.default_fore;
    v.back = disp.default_back;
    v.rev_start = NO_REVERSE_START;
    v.rev_end = NO_REVERSE_END;
    v.match_ranges.clear();
    v.flags |= VF_CHANGED;
}

// Waits for the next page; FALSE when the key ends the list.
bool wait_for_space() {
    if (!settings.popwait) return true;
    int c = next_raw_key();
    if (c == ' ') return true;
    push_back_key(c);
    return false;
}

} // namespace

int pop_up_buffer(Buffer* bp) {
    // The closing rule is shown as the buffer's last line while the list is
    // up, and taken out again afterwards: the buffer is left as it was (a
    // file buffer would otherwise save the rule into its file).
    const int changed = bp->flags & BF_CHANGED;
    Line* old_last = bp->header_line->prev();
    const LineEnd old_end = old_last->end();
    Line* rule =
        buffer_append_line(bp, std::string(42, '-')) == TRUE ? bp->header_line->prev() : nullptr;
    bp->flags = (bp->flags & ~BF_CHANGED) | changed;
    enable_mouse_moves(false);
    ensure_screen_images();
    const int page = settings.modeflag ? term->last_row - 1 : term->last_row;
    int row = 0;
    bool waited_at_end = false;
    for (Line* lp = bp->first_line(); lp != bp->header_line; lp = lp->next()) {
        render_popup_row(row++, lp);
        waited_at_end = false;
        if (row == page) {
            write_page();
            message_write("--- more ---");
            term->flush();
            row = 0;
            waited_at_end = true;
            if (!wait_for_space()) break;
        }
    }
    if (!waited_at_end) {
        write_page();
        wait_for_space();
    }
    if (rule) {
        line_free(rule);
        old_last->set_end(old_end);
    }
    mark_all_windows();
    enable_mouse_moves(true);
    return TRUE;
}
