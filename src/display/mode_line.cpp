// Builds a window's mode line into the virtual screen. Every character goes
// through virtual_put_char, so a buffer or file name with control
// characters in it shows them in their visible ^X form.
#include "display/mode_line.hpp"

#include <ctime>

#include "core/core.hpp"
#include "display/column_cache.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "display/window.hpp"

namespace {

// The index is the mode's bit number: build_mode_line pairs entry i with bit 1u << i, so the order
// must follow the bits. Modes 0x5 shows as "WRAP SPELL".
constexpr const char* MODE_NAMES[NUMMODES] = {"WRAP",  "CMODE", "SPELL", "EXACT", "VIEW",  "OVER",
                                              "MAGIC", "CRYPT", "ASAVE", "REP",   "ABBREV"};

// Names in UTF-8 show as their glyphs, like the text.
void put(const std::string& s) {
    virtual_put_text(s.data(), static_cast<int32_t>(s.size()));
}

bool is_last_window(const Window* wp) {
    return wp->next == nullptr;
}

} // namespace

std::string clock_text() {
    std::time_t t = std::time(nullptr);
    char buf[32];
    if (!ctime_r(&t, buf)) return "";
    // ctime_r writes a fixed layout, "Www Mmm dd hh:mm:ss yyyy", so the five characters at offset
    // 11 are the hours and minutes.
    return std::string(buf).substr(11, 5);
}

void build_mode_line(Window* wp) {
    if (!settings.modeflag) return;
    // The text rows end at top_row + rows - 1, so the mode line takes the next one: top_row 0 with
    // 10 rows puts it on row 10.
    const int s = wp->top_row + wp->rows;
    VideoRow& row = disp.vscreen[static_cast<size_t>(s)];
    row.flags |= VF_CHANGED;
    row.rev_start = 0;
    row.rev_end = term->cols;
    row.fore = 7;
    row.back = 0;
    const bool current = wp == ed.current_window;
    // Without reverse video a blank fill would not stand out from the text, so other windows then
    // use dashes.
    const char fill = current ? '=' : disp.has_reverse ? ' ' : '-';
    const Buffer* bp = wp->buffer;
    virtual_move(s, 0);
    virtual_put_char((bp->flags & BF_TRUNCATED) ? '#' : fill);
    virtual_put_char((bp->flags & BF_CHANGED) ? '*' : fill);
    if (bp->flags & BF_NARROWED)
        put("<>");
    else
        put(std::string(2, fill));
    put(std::string(" ") + PROGRAM_NAME + " " + PROGRAM_VERSION + " ");
    if (settings.timeflag && is_last_window(wp)) {
        std::string time = clock_text();
        if (!time.empty()) {
            put("[" + time + "] ");
            // Set only when the clock is really drawn; a failed clock_text() leaves the old value.
            disp.last_time_shown = time;
        }
    }
    if (settings.dispundo && current) put("{" + std::to_string(bp->undo_count) + "} ");
    if (wp->first_col > 0) put("[<" + std::to_string(wp->first_col) + "]");
    // Here wp is ed.current_window, so line and column come from the same dot.
    if (settings.posflag && current)
        put("L:" + std::to_string(line_number_of(wp->buffer, wp->dot.line)) + " C:" +
            std::to_string(
                line_column(ed.current_window->dot.line, ed.current_window->dot.offset)) +
            " ");
    std::string modes;
    for (int i = 0; i < NUMMODES; ++i) {
        if (!(bp->modes & (1u << i))) continue;
        if (!modes.empty()) modes += ' ';
        modes += MODE_NAMES[i];
    }
    put("(" + modes + ") ");
    put(std::string(2, fill) + " " + bp->name + " " + std::string(2, fill));
    // A buffer with no file name skips this part, and the fill below takes up the columns left.
    if (!bp->file_name.empty()) put(" File: " + bp->file_name + " ");
    while (disp.vt_col < term->cols) virtual_put_char(fill);
}
