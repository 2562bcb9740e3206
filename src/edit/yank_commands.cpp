// yank-pop: the last yank replaced by the text of an older kill.
#include "core/core.hpp"
#include "edit/edit.hpp"
#include "edit/motion.hpp"

int yank_pop(int f, int n) {
    bool after_yank = ed.last_command_flags & CF_YANK;
    if (after_yank && !f) {
        f = TRUE;
        n = 1;
    }
    cycle_ring(f, n);
    if (after_yank) {
        // A yank made with $yankflag left the point at the start of its
        // text: go to its end first, so the backward delete takes the yank.
        if (settings.yankflag) forward_bytes(yanked_bytes_total());
        line_delete(-static_cast<long>(yanked_bytes_of_last_copy()), FALSE);
    }
    return yank(FALSE, 1);
}
