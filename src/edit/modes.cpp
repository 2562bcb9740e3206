// Modes and colours by name. A reply names either one of the 16 colours (its
// first letter typed in upper case picks the foreground) or one of the 11
// modes; OVER and REP exclude each other when set here.
#include "edit/modes.hpp"

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"

namespace {

// Position is the mode's bit number, in the order of MODE_LETTERS.
const char* const mode_names[NUMMODES] = {"WRAP",  "CMODE", "SPELL", "EXACT", "VIEW",  "OVER",
                                          "MAGIC", "CRYPT", "ASAVE", "REP",   "ABBREV"};

void set_color(bool global, bool foreground, int color) {
    if (global) {
        (foreground ? disp.default_fore : disp.default_back) = color;
        term->set_default_colours(disp.default_fore, disp.default_back);
    } else {
        (foreground ? ed.current_window->fore_color : ed.current_window->back_color) = color;
    }
    ed.current_window->flags |= UPD_COLOR;
}

void change_mode_word(uint32_t& word, int bit, bool add) {
    if (!add) {
        word &= ~static_cast<uint32_t>(bit);
        return;
    }
    word |= static_cast<uint32_t>(bit);
    if (bit == MD_OVER) word &= ~static_cast<uint32_t>(MD_REP);
    if (bit == MD_REP) word &= ~static_cast<uint32_t>(MD_OVER);
}

int change_mode(bool add, bool global) {
    std::string prompt = global ? "Global mode to " : "Mode to ";
    prompt += add ? "add: " : "delete: ";
    std::string reply;
    int status = prompt_line(prompt.c_str(), reply, NREPLY_SHORT);
    if (status != TRUE) return status;

    bool foreground = !reply.empty() && reply[0] >= 'A' && reply[0] <= 'Z';
    reply = upper_string(reply);

    // Adding and deleting a colour both set it.
    if (int color = color_index(reply); color >= 0) {
        set_color(global, foreground, color);
        message_erase();
        return TRUE;
    }
    int bit = mode_bit(reply);
    if (bit == 0) {
        message_write("No such mode!");
        return FALSE;
    }
    if (global) {
        change_mode_word(settings.gmode, bit, add);
    } else {
        change_mode_word(ed.current_buffer->modes, bit, add);
        mark_all_windows(UPD_MODE);
    }
    message_erase();
    return TRUE;
}

} // namespace

int mode_bit(const std::string& name) {
    for (int i = 0; i < NUMMODES; ++i)
        if (name == mode_names[i]) return 1 << i;
    return 0;
}

const char* mode_name(int index) {
    return index >= 0 && index < NUMMODES ? mode_names[index] : nullptr;
}

int add_mode(int, int) {
    return change_mode(true, false);
}
int delete_mode(int, int) {
    return change_mode(false, false);
}
int add_global_mode(int, int) {
    return change_mode(true, true);
}
int delete_global_mode(int, int) {
    return change_mode(false, true);
}
