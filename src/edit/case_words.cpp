// Changing the case of the next n words. Each changed character is logged
// as a REPC undo entry holding the character it replaced.
#include "core/line.hpp"
#include "core/undo.hpp"
#include "display/window.hpp"
#include "edit/chars.hpp"
#include "edit/motion.hpp"
#include "edit/words.hpp"
#include "input/editor.hpp"

namespace {

enum class CaseChange { upper, lower, capitalize };

// Replaces the character at the point in place.
void replace_at_point(int c) {
    Window* wp = ed.current_window;
    char& at = wp->dot_line->text()[wp->dot_offset];
    record_undo(UNDO_REPC, 1, static_cast<unsigned char>(at));
    at = static_cast<char>(c);
    line_changed(UPD_HARD);
}

int change_word_case(int n, CaseChange how) {
    if (refuse_in_view()) return FALSE;
    if (n < 0) return FALSE;
    Window* wp = ed.current_window;
    while (n-- > 0) {
        while (!point_in_word())
            if (forward_character(FALSE, 1) != TRUE) return FALSE;
        bool first = true;
        while (point_in_word()) {
            int c = static_cast<unsigned char>(wp->dot_line->text()[wp->dot_offset]);
            bool raise = how == CaseChange::upper || (how == CaseChange::capitalize && first);
            if (raise && is_lower(c))
                replace_at_point(to_upper_char(c));
            else if (!raise && is_upper(c))
                replace_at_point(to_lower_char(c));
            first = false;
            if (forward_character(FALSE, 1) != TRUE) return FALSE;
        }
    }
    return TRUE;
}

} // namespace

int case_word_upper(int, int n) {
    return change_word_case(n, CaseChange::upper);
}
int case_word_lower(int, int n) {
    return change_word_case(n, CaseChange::lower);
}
int case_word_capitalize(int, int n) {
    return change_word_case(n, CaseChange::capitalize);
}
