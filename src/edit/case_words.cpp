// Changing the case of the next n words. Each changed character is logged
// as a REPC undo entry holding the character it replaced.
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/motion.hpp"
#include "edit/words.hpp"

namespace {

enum class CaseChange { upper, lower, capitalize };

// Replaces the one-byte character at the point in place.
void replace_at_point(int c) {
    Window* wp = ed.current_window;
    char& at = wp->dot.line->text()[wp->dot.offset];
    record_undo(UNDO_REPC, 1, static_cast<unsigned char>(at));
    at = static_cast<char>(c);
    line_changed(UPD_HARD);
}

int change_word_case(int n, CaseChange how) {
    if (refuse_in_view()) return FALSE;
    if (n < 0) return FALSE;
    while (n-- > 0) {
        while (!point_in_word())
            if (forward_character(FALSE, 1) != TRUE) return FALSE;
        bool first = true;
        while (point_in_word()) {
            bool raise = how == CaseChange::upper || (how == CaseChange::capitalize && first);
            if (change_case_at_point(raise) < 0) return FALSE;
            first = false;
            if (forward_character(FALSE, 1) != TRUE) return FALSE;
        }
    }
    return TRUE;
}

} // namespace

// A byte changes in place (one REPC undo entry); a UTF-8 character is
// deleted and its counterpart inserted, since the two may differ in length,
// and the primitives keep every point and mark in place.
int32_t change_case_at_point(bool raise) {
    Window* wp = ed.current_window;
    Line* lp = wp->dot.line;
    if (wp->dot.offset >= lp->used()) return 0;
    Utf8Char ch = decode_utf8(lp->text(), wp->dot.offset, lp->used());
    if (ch.code_point < 0x80) {
        int c = static_cast<unsigned char>(lp->text()[wp->dot.offset]);
        if (raise && is_lower(c))
            replace_at_point(to_upper_char(c));
        else if (!raise && is_upper(c))
            replace_at_point(to_lower_char(c));
        return 1;
    }
    const auto cp = static_cast<uint32_t>(ch.code_point);
    const uint32_t other = raise ? upper_code_point(cp) : lower_code_point(cp);
    if (other == cp) return ch.length;
    const std::string with = encode_utf8(other);
    const int32_t start = wp->dot.offset;
    if (line_delete(ch.length, FALSE) != TRUE || line_insert_string(with) != TRUE) return -1;
    wp->dot.offset = start;
    return static_cast<int32_t>(with.size());
}

int case_word_upper(int, int n) {
    return change_word_case(n, CaseChange::upper);
}
int case_word_lower(int, int n) {
    return change_word_case(n, CaseChange::lower);
}
int case_word_capitalize(int, int n) {
    return change_word_case(n, CaseChange::capitalize);
}
