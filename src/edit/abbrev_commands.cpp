// Commands that define, delete, list and load abbreviations.
#include <string>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/abbrev.hpp"
#include "input/input.hpp"

namespace {

// The 32 characters agree with NABBREV_NAME, the length at which set_abbrev cuts a name.
inline constexpr int NNAME_REPLY = 33;   // 32 characters
inline constexpr int NVALUE_REPLY = 128; // 127 characters
inline constexpr size_t NLIST_NAME = 20;
inline constexpr size_t NLIST_VALUE = 108;
inline constexpr size_t NLIST_LINE = 127;

// Pads the name to 20 columns so that the values line up; a longer name is kept whole and pushes
// its value right. The final cut limits the line to 127 bytes: a short name leaves room for 107
// bytes of value, a 32-byte name for 95.
std::string list_line(const Abbreviation& a) {
    std::string line = a.name;
    if (line.size() < NLIST_NAME) line.resize(NLIST_NAME, ' ');
    line += a.value.substr(0, NLIST_VALUE);
    return line.substr(0, NLIST_LINE);
}

} // namespace

int add_abbrev(int f, int n) {
    std::string name;
    int status = prompt_line("Abbreviation to set: ", name, NNAME_REPLY);
    if (status != TRUE) return status;
    std::string value;
    // A numeric argument is itself the value, with no second prompt: an argument of 5 stores "5".
    if (f) {
        value = std::to_string(n);
    } else if (prompt_line("Value: ", value, NVALUE_REPLY) == ABORT) {
        return ABORT;
    }
    return set_abbrev(name, value);
}

int delete_abbrev(int, int) {
    std::string name;
    int status = prompt_line("Abbreviation to delete: ", name, NNAME_REPLY);
    if (status != TRUE) return status;
    return remove_abbrev(name);
}

int kill_abbrevs(int, int) {
    clear_abbrevs();
    return TRUE;
}

int describe_abbrevs(int, int) {
    Buffer* bp = find_buffer("Abbreviation list", true, BF_INVISIBLE);
    // The list buffer is reused, so it is emptied first; otherwise each call would add to the
    // previous listing.
    if (!bp || clear_buffer(bp) != TRUE) {
        message_write("Can not display abbreviation list");
        return FALSE;
    }
    message_write("[Building Abbreviation list]");
    for (const Abbreviation& a : abbrev_table())
        if (buffer_append_line(bp, list_line(a)) != TRUE) return FALSE;
    show_list_buffer(bp);
    message_erase();
    return TRUE;
}

int insert_abbrevs(int, int) {
    Buffer* bp = ed.current_buffer;
    // Writes the layout define_abbrevs reads back, a name line followed by its value line. Lines
    // appended before a failure stay in the buffer, so the windows are marked on that path too.
    for (const Abbreviation& a : abbrev_table())
        if (buffer_append_line(bp, a.name) != TRUE || buffer_append_line(bp, a.value) != TRUE) {
            mark_buffer_windows(bp, UPD_HARD);
            return FALSE;
        }
    mark_buffer_windows(bp, UPD_HARD);
    return TRUE;
}

// Pairs of lines: a name, then its value. A last line without a partner
// is ignored.
int define_abbrevs(int, int) {
    Buffer* next = next_visible_buffer();
    std::string def = next ? next->name : "main";
    int status = TRUE;
    Buffer* bp = prompt_buffer("Define Abbreviations in buffer", def.c_str(), false, &status);
    if (!bp) return ABORT;
    status = TRUE;
    const Line* header = bp->header_line;
    // The lines form a ring closed by the header. Testing lp->next() as well keeps the double step
    // from jumping over the header. A name that occurs twice ends up with its later value, since
    // set_abbrev redefines it.
    for (const Line* lp = bp->first_line(); lp != header && lp->next() != header;
         lp = lp->next()->next()) {
        std::string name(lp->view().substr(0, NABBREV_NAME));
        status = set_abbrev(name, std::string(lp->next()->view()));
    }
    return status;
}
