// The 101 environment variables: one sorted table of name, kind and the
// functions that read and set the state behind each one. The state belongs
// to the subsystems named by the accessors; this file only translates.
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "files/files.hpp"
#include "input/input.hpp"
#include "macro/exec_state.hpp"
#include "macro/macro.hpp"
#include "search/search.hpp"
#include "syntax/syntax.hpp"

namespace {
using Getter = std::string (*)();
using Setter = int (*)(const std::string&);

// Being read-only is decided by the null setter, not by kind, which env_get and env_set do not
// consult. Getters and setters are plain function pointers, so they can capture nothing and must
// reach their state through globals.
struct EnvVariable {
    const char* name;
    char kind; // B truth, N number, T text, K key, H hook, R read-only
    Getter get;
    Setter set; // nullptr: read-only, the new value is ignored
};

// The limit n counts bytes, not characters; a shorter text comes back whole.
std::string cut(const std::string& s, size_t n) {
    return s.substr(0, n);
}
std::string num(int v) {
    return int_to_text(v);
}
std::string truth(bool v) {
    return bool_to_text(v);
}
int n_of(const std::string& s) {
    return text_to_int(s);
}
bool b_of(const std::string& s) {
    return text_to_bool(s);
}

Buffer* cb() {
    return ed.current_buffer;
}
Window* cw() {
    return ed.current_window;
}

// The lookup can yield a null pointer, from which a std::string must not be built; such a hook
// reads as empty text.
std::string hook_name(const KeyBinding& kb) {
    const char* name = binding_target_name(&kb);
    return name ? name : "";
}

int set_hook(KeyBinding& kb, const std::string& value) {
    // A failed lookup is reported by set_binding_from_name; the hook keeps
    // its binding and set still succeeds.
    set_binding_from_name(kb, value);
    return TRUE;
}

// Settings that redraw every window when they change.
int set_redrawing(bool& field, const std::string& v) {
    // Windows are marked only on a real change, so a macro that sets the same value again forces
    // no redraw. The comparison needs the old value and therefore comes before the assignment.
    bool value = b_of(v);
    if (value != field) mark_all_windows(UPD_HARD);
    field = value;
    return TRUE;
}

// The value arrives already parsed, which lets $hardtab refuse negative numbers before it calls
// this.
int set_redrawing_number(int& field, int value) {
    if (value != field) mark_all_windows(UPD_HARD);
    field = value;
    return TRUE;
}

// The name is put in upper case before the lookup, so "blue" and "BLUE" are the same colour. An
// unknown name changes nothing, yet the set still succeeds.
int set_deskcolor(const std::string& v) {
    int k = color_index(upper_string(v));
    if (k >= 0) {
        settings.deskcolor = k;
        repaint_all_screens(ed.current_screen);
    }
    return TRUE;
}

// Renaming keeps the buffer list sorted and names unique: another buffer
// of the same name would make that name ambiguous for every lookup.
int set_buffer_name(const std::string& v) {
    // The name is cut before it is compared, so the uniqueness test sees exactly what will be
    // stored. Two long names that differ only past the limit therefore count as the same.
    std::string name = cut(v, NBUFN - 1);
    Buffer* bp = cb();
    if (name == bp->name) return TRUE;
    if (name.empty() || find_buffer(name, false, 0)) {
        message_write("[Buffer name in use]");
        return FALSE;
    }
    // The link points at the pointer that leads to a buffer, so the head of the list needs no
    // special case. The walk has no end test: the current buffer must be on the list.
    Buffer** link = &ed.buffer_list;
    while (*link != bp) link = &(*link)->next;
    *link = bp->next;
    // The buffer gets its new name while it is off the list, so the search for its place compares
    // it only with the others. With a, c and m on the list and c renamed to p, the walk passes a
    // and m, reaches the null end and links p last.
    bp->name = name;
    link = &ed.buffer_list;
    while (*link && (*link)->name < name) link = &(*link)->next;
    bp->next = *link;
    *link = bp;
    mark_buffer_windows(bp, UPD_MODE);
    return TRUE;
}

// Restricted mode is tested first, so there even a name of acceptable length is refused. Only the
// stored name changes here; the file itself is neither read nor written.
int set_file_name(const std::string& v) {
    if (ed.restricted_mode) return restricted_refusal();
    if (file_name_too_long(v)) return FALSE;
    cb()->file_name = v;
    mark_buffer_windows(cb(), UPD_MODE);
    return TRUE;
}

int set_buffer_flags(const std::string& v) {
    int value = n_of(v);
    Buffer* bp = cb();
    // Only the invisible and changed bits can be set from a macro; the other flags keep their
    // values. Setting 0 clears these two and nothing else.
    bp->flags = (bp->flags & ~(BF_INVISIBLE | BF_CHANGED)) | (value & (BF_INVISIBLE | BF_CHANGED));
    if (value & BF_CHANGED) line_changed(UPD_MODE);
    mark_buffer_windows(bp, UPD_MODE);
    return TRUE;
}

// In UTF-8 mode the character at the point is the code point of its
// sequence; a stray byte is its own value.
std::string current_char() {
    // At the end of a line, or on the header line that closes the buffer, the character is the
    // line break and reads as 13. set_current_char turns 13 back into a new line, so a value read
    // here can be written back.
    Window* wp = cw();
    if (wp->dot.line == cb()->header_line || wp->dot.offset >= wp->dot.line->used()) return "13";
    Utf8Char ch = decode_utf8(wp->dot.line->text(), wp->dot.offset, wp->dot.line->used());
    if (ch.code_point >= 0) return num(ch.code_point);
    return num(static_cast<unsigned char>(wp->dot.line->text()[wp->dot.offset]));
}

// The character is replaced in three steps: delete the old one, insert the new one, step back onto
// it. On the header line there is nothing to delete, so the new character is only inserted.
int set_current_char(const std::string& v) {
    if (refuse_in_view()) return FALSE;
    Window* wp = cw();
    if (wp->dot.line != cb()->header_line) {
        int32_t here = wp->dot.offset;
        // The count is in bytes and covers the whole character: over a two-byte UTF-8 sequence it
        // is 2. At the end of a line it is 1, which removes the line break.
        long count = here < wp->dot.line->used() ? next_char_offset(wp->dot.line, here) - here : 1;
        int status = line_delete(count, FALSE);
        if (status != TRUE) return status;
    }
    int value = n_of(v);
    // The low byte is used when the value is not written as a UTF-8 sequence: 321 & 0xff is 65, an
    // A. Surrogates (0xd800 to 0xdfff) are not valid code points and take this path too.
    int c = value & 0xff;
    int status;
    if (utf8_mode() && value >= 0x80 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff))
        status = line_insert_string(encode_utf8(static_cast<uint32_t>(value)));
    else
        status = c == '\r' ? line_newline() : line_insert(1, c);
    if (status != TRUE) return status;
    // Insertion leaves the point after the new character; stepping back makes a following read of
    // $curchar return what was just set.
    return backward_character(FALSE, 1);
}

// Rows are counted from 0 and $cwline adds 1. If the point lies above the top line, the walk meets
// the header line first and the answer is 0.
int window_line() {
    int row = 0;
    // A window not yet framed by the display starts at the header line; its
    // first row will show the first line.
    Line* top = cw()->top_line;
    if (top == cb()->header_line) top = top->next();
    for (Line* lp = top; lp != cw()->dot.line; lp = lp->next()) {
        // Without this test the walk would circle the ring of lines through the header when the
        // point lies above the top of the window.
        if (lp == cb()->header_line) return 0;
        ++row;
    }
    return row;
}

// Moves the point by whole lines, keeping it inside the buffer.
int move_lines(int count) {
    Window* wp = cw();
    Line* header = cb()->header_line;
    Line* lp = wp->dot.line;
    for (; count > 0 && lp != header; --count) lp = lp->next();
    for (; count < 0 && lp->prev() != header; ++count) lp = lp->prev();
    // The offset returns to 0 because the old one might lie past the end of the new line. This
    // happens even when the count is 0.
    wp->dot = {lp, 0};
    wp->flags |= UPD_MOVE;
    return count == 0 ? TRUE : FALSE;
}

int target_flags = 0; // the command flags remembered by reading $target

// Reading has a side effect that set_target depends on. A macro that wants to keep the goal column
// across its own moves reads $target first and sets it afterwards.
std::string read_target() {
    target_flags = ed.last_command_flags;
    return num(goal_column);
}

int set_target(const std::string& v) {
    goal_column = n_of(v);
    // The flags saved by the last read become those of the running command, so it can pass for a
    // continuation of the command before the macro. Without an earlier read they are 0.
    ed.this_command_flags = target_flags;
    return TRUE;
}

std::string time_text() {
    std::time_t now = std::time(nullptr);
    char buf[32] = "";
    // ctime returns 24 characters of date and time followed by a newline; copying 24 leaves the
    // newline out. If it returns null, buf is still empty and so is the result.
    if (const char* t = std::ctime(&now)) std::strncpy(buf, t, 24);
    buf[24] = '\0';
    return buf;
}

// When no region can be fetched the result is the word ERROR, the same text that failing macro
// functions return.
std::string region_value() {
    std::string text;
    if (region_text(text, NSTRING - 1) != TRUE) return "ERROR";
    return text;
}

int set_hscroll(const std::string& v) {
    settings.hscroll = b_of(v);
    // The windows go back to column 0 whichever value is set, so no shift made under the earlier
    // setting remains.
    for_each_window([](Window* wp) { wp->first_col = 0; });
    mark_all_windows(UPD_HARD);
    return TRUE;
}

// A negative column becomes 0. Only the current window is marked, since first_col belongs to one
// window.
int set_fcol(const std::string& v) {
    cw()->first_col = std::max(0, n_of(v));
    cw()->flags |= UPD_HARD;
    return TRUE;
}

int set_undoflag(const std::string& v) {
    bool value = b_of(v);
    // The undo records are dropped on a change in either direction, so none remain from before a
    // stretch in which changes may have gone unrecorded. Setting the same value keeps them.
    if (value != settings.undoflag) clear_all_undo();
    settings.undoflag = value;
    return TRUE;
}

// Setting $scrname switches to the screen of that name; it does not rename the current one. An
// unknown name is ignored and the set succeeds.
int set_screen_name(const std::string& v) {
    if (Screen* sp = find_screen_by_name(v)) return switch_screen(sp, true);
    return TRUE;
}

int set_seed(const std::string& v) {
    // The generator needs a positive seed; the most negative number has no
    // positive counterpart and becomes the largest one.
    int value = n_of(v);
    settings.seed = value == INT32_MIN ? INT32_MAX : std::abs(value);
    return TRUE;
}

// These flags affect only the mode lines, so the lighter UPD_MODE is enough and the text of the
// windows need not be redrawn.
int set_mode_line_flag(bool& field, const std::string& v) {
    field = b_of(v);
    mark_all_windows(UPD_MODE);
    return TRUE;
}

// For settings that need no action beyond the assignment. One whose change must show at once needs
// its own setter, such as set_redrawing.
#define BOOL_VAR(NAME, FIELD)                                                                      \
    {                                                                                              \
        NAME, 'B', [] { return truth(settings.FIELD); }, [](const std::string& v) {                \
            settings.FIELD = b_of(v);                                                              \
            return TRUE;                                                                           \
        }                                                                                          \
    }
// The casts let FIELD have any integer or enumeration type, while macros see an int. No range is
// checked, so a setting with limits needs its own entry.
#define NUM_VAR(NAME, FIELD)                                                                       \
    {                                                                                              \
        NAME, 'N', [] { return num(static_cast<int>(settings.FIELD)); },                           \
            [](const std::string& v) {                                                             \
                settings.FIELD = static_cast<decltype(settings.FIELD)>(n_of(v));                   \
                return TRUE;                                                                       \
            }                                                                                      \
    }
// LIMIT is in bytes; longer text is cut without a message.
#define TEXT_VAR(NAME, FIELD, LIMIT)                                                               \
    {                                                                                              \
        NAME, 'T', [] { return settings.FIELD; }, [](const std::string& v) {                       \
            settings.FIELD = cut(v, LIMIT);                                                        \
            return TRUE;                                                                           \
        }                                                                                          \
    }
#define HOOK_VAR(NAME, FIELD)                                                                      \
    {                                                                                              \
        NAME, 'H', [] { return hook_name(hooks.FIELD); },                                          \
            [](const std::string& v) { return set_hook(hooks.FIELD, v); }                          \
    }
// EXPR is evaluated at each read, not when the table is built, so the value is current. The null
// setter makes env_set ignore assignments.
#define READ_ONLY(NAME, EXPR)                                                                      \
    {                                                                                              \
        NAME, 'R', [] { return std::string(EXPR); }, nullptr                                       \
    }

// Entries must stay in strcmp order, without duplicates, because env_index searches by halves.
// Names carry no "$" and must not exceed 16 characters, since the key is cut to that length. A new
// entry also changes the count in the static_assert below.
const EnvVariable env_table[] = {
    BOOL_VAR("abbell", abbell),
    BOOL_VAR("abcap", abcap),
    BOOL_VAR("abquick", abquick),
    NUM_VAR("acount", acount),
    NUM_VAR("asave", asave),
    HOOK_VAR("bufhook", bufhook),
    {"cbflags", 'N', [] { return num(cb()->flags); }, set_buffer_flags},
    {"cbufname", 'T', [] { return cb()->name; }, set_buffer_name},
    {"cfname", 'T', [] { return cb()->file_name; }, set_file_name},
    BOOL_VAR("clipboard", clipboard),
    HOOK_VAR("cmdhook", cmdhook),
    {"cmode", 'N', [] { return num(static_cast<int>(cb()->modes)); },
     [](const std::string& v) {
         // The whole mode word is replaced, unlike $cbflags, where only two bits can be changed.
         cb()->modes = static_cast<uint32_t>(n_of(v));
         mark_buffer_windows(cb(), UPD_MODE);
         return TRUE;
     }},
    {"curchar", 'N', current_char, set_current_char},
    {"curcol", 'N', [] { return num(current_column()); },
     [](const std::string& v) { return set_column(n_of(v)); }},
    {"curline", 'N', [] { return num(line_number_of(cb(), cw()->dot.line)); },
     [](const std::string& v) { return goto_line(TRUE, n_of(v)); }},
    {"curwidth", 'N', [] { return num(term->cols); },
     [](const std::string& v) { return change_screen_width(TRUE, n_of(v)); }},
    {"curwind", 'N', [] { return num(window_number(cw())); },
     [](const std::string& v) { return next_window(TRUE, n_of(v)); }},
    {"cwline", 'N', [] { return num(window_line() + 1); },
     [](const std::string& v) { return move_lines(n_of(v) - 1 - window_line()); }},
    BOOL_VAR("debug", debug),
    {"deskcolor", 'T', [] { return std::string(color_name(settings.deskcolor & 15)); },
     set_deskcolor},
    BOOL_VAR("diagflag", diagflag),
    BOOL_VAR("discmd", discmd),
    BOOL_VAR("disinp", disinp),
    {"disphigh", 'B', [] { return truth(settings.disphigh); },
     [](const std::string& v) { return set_redrawing(settings.disphigh, v); }},
    BOOL_VAR("dispundo", dispundo),
    HOOK_VAR("exbhook", exbhook),
    HOOK_VAR("exithook", exithook),
    {"fcol", 'N', [] { return num(cw()->first_col); }, set_fcol},
    {"filetype", 'T', [] { return buffer_file_type(cb()); },
     [](const std::string& v) { return set_buffer_file_type(cb(), v); }},
    NUM_VAR("fillcol", fillcol),
    BOOL_VAR("flicker", flicker),
    TEXT_VAR("fmtlead", fmtlead, 127),
    NUM_VAR("gflags", gflags),
    NUM_VAR("gmode", gmode),
    {"hardtab", 'N', [] { return num(settings.hardtab); },
     [](const std::string& v) {
         // A negative width is ignored but reported as success; 0 is accepted.
         int value = n_of(v);
         return value < 0 ? TRUE : set_redrawing_number(settings.hardtab, value);
     }},
    {"hilight", 'N', [] { return num(settings.hilight); },
     [](const std::string& v) {
         int value = n_of(v);
         // Anything above 16 becomes 255: 16 stays 16, while 17 and 300 both read back as 255.
         settings.hilight = value > 16 ? 255 : value;
         mark_all_windows(UPD_HARD);
         return TRUE;
     }},
    {"hjump", 'N', [] { return num(settings.hjump); },
     [](const std::string& v) {
         // On an 80-column terminal 100 becomes 79 and 0 becomes 1. The inner max keeps the upper
         // bound at 1 or more, because std::clamp is undefined when its bounds are reversed.
         settings.hjump = std::clamp(n_of(v), 1, std::max(1, term->cols - 1));
         return TRUE;
     }},
    {"hlsearch", 'B', [] { return truth(settings.hlsearch); },
     [](const std::string& v) { return set_redrawing(settings.hlsearch, v); }},
    BOOL_VAR("hscrlbar", hscrlbar),
    {"hscroll", 'B', [] { return truth(settings.hscroll); }, set_hscroll},
    {"isterm", 'K', [] { return key_to_text(binds.isterm); },
     [](const std::string& v) {
         binds.isterm = text_to_key(v);
         return TRUE;
     }},
    READ_ONLY("kill", kill_text(NSTRING - 1)),
    READ_ONLY("language", "english"),
    NUM_VAR("lastkey", lastkey),
    {"lastmesg", 'T', [] { return last_message; },
     [](const std::string& v) {
         // Only the remembered text is replaced; nothing is displayed.
         last_message = cut(v, NMESSAGE - 1);
         return TRUE;
     }},
    {"line", 'T', [] { return line_text(); },
     [](const std::string& v) { return refuse_in_view() ? FALSE : line_replace_text(v); }},
    {"linenums", 'B', [] { return truth(settings.linenums); },
     [](const std::string& v) { return set_redrawing(settings.linenums, v); }},
    TEXT_VAR("lterm", lterm, 127),
    READ_ONLY("lwidth", num(cw()->dot.line->used())),
    READ_ONLY("match", last_match()),
    {"mmove", 'N', [] { return num(settings.mmove); },
     [](const std::string& v) {
         // Values are held to 0..2, so 5 becomes 2. The terminal is told after the assignment so
         // that the new setting is the one in force.
         settings.mmove = std::clamp(n_of(v), 0, 2);
         tell_mouse_moves();
         return TRUE;
     }},
    {"modeflag", 'B', [] { return truth(settings.modeflag); },
     [](const std::string& v) { return set_redrawing(settings.modeflag, v); }},
    BOOL_VAR("msflag", msflag),
    BOOL_VAR("newscreen", newscreen),
    READ_ONLY("numwind", num(window_count_on_screen())),
    {"orgcol", 'N', [] { return num(term->col_origin); },
     [](const std::string& v) { return change_screen_column(TRUE, n_of(v)); }},
    {"orgrow", 'N', [] { return num(term->row_origin); },
     [](const std::string& v) { return change_screen_row(TRUE, n_of(v)); }},
    READ_ONLY("os", os_name),
    NUM_VAR("overlap", overlap),
    {"pagelen", 'N', [] { return num(term->last_row + 1); },
     [](const std::string& v) { return change_screen_size(TRUE, n_of(v)); }},
    {"palette", 'T', [] { return settings.palette; },
     [](const std::string& v) {
         // The text is stored before the terminal acts on it, so $palette reads back the new value
         // even if the terminal reports failure, which becomes the status of the set.
         settings.palette = cut(v, 48);
         return term->set_palette(settings.palette);
     }},
    TEXT_VAR("paralead", paralead, 127),
    READ_ONLY("pending", truth(term->typeahead())),
    BOOL_VAR("popflag", popflag),
    BOOL_VAR("popwait", popwait),
    {"posflag", 'B', [] { return truth(settings.posflag); },
     [](const std::string& v) { return set_mode_line_flag(settings.posflag, v); }},
    READ_ONLY("progname", "Quorvex"),
    READ_ONLY("ram", num(static_cast<int>(mallinfo2().uordblks / 1024))),
    HOOK_VAR("readhook", readhook),
    NUM_VAR("recover", recover),
    READ_ONLY("region", region_value()),
    {"replace", 'T', [] { return replace_pattern(); },
     [](const std::string& v) {
         set_replace_pattern(cut(v, NSTRING - 1));
         return TRUE;
     }},
    {"rval", 'T', [] { return settings.rval; },
     [](const std::string& v) {
         // Return values are not cut to 127 characters as the search and replace patterns are, so
         // &call can hand back longer text.
         settings.rval = v;
         return TRUE;
     }},
    {"scrname", 'T', [] { return ed.current_screen ? ed.current_screen->name : std::string(); },
     set_screen_name},
    {"search", 'T', [] { return search_pattern(); },
     [](const std::string& v) {
         set_search_pattern(cut(v, NSTRING - 1));
         return TRUE;
     }},
    {"searchpnt", 'N', [] { return num(settings.searchpnt); },
     [](const std::string& v) {
         // Out of range falls back to 0 rather than to the nearest limit: 3 gives 0, where $mmove
         // would give 2.
         int value = n_of(v);
         settings.searchpnt = value < 0 || value > 2 ? 0 : value;
         return TRUE;
     }},
    {"seed", 'N', [] { return num(settings.seed); }, set_seed},
    {"softtab", 'N', [] { return num(settings.softtab); },
     [](const std::string& v) { return set_redrawing_number(settings.softtab, n_of(v)); }},
    {"softwrap", 'B', [] { return truth(settings.softwrap); },
     [](const std::string& v) { return set_redrawing(settings.softwrap, v); }},
    TEXT_VAR("sres", sres, 127),
    BOOL_VAR("ssave", ssave),
    BOOL_VAR("sscroll", sscroll),
    BOOL_VAR("status", status),
    {"sterm", 'K', [] { return key_to_text(binds.sterm); },
     [](const std::string& v) {
         binds.sterm = text_to_key(v);
         return TRUE;
     }},
    {"syntax", 'B', [] { return truth(syntax_enabled()); },
     [](const std::string& v) { return set_syntax_enabled(b_of(v)); }},
    {"syntheme", 'T', syntax_theme_text, set_syntax_theme},
    {"target", 'N', read_target, set_target},
    READ_ONLY("time", time_text()),
    {"timeflag", 'B', [] { return truth(settings.timeflag); },
     [](const std::string& v) { return set_mode_line_flag(settings.timeflag, v); }},
    {"tpause", 'N', [] { return num(term->pause); },
     [](const std::string& v) {
         term->pause = n_of(v);
         return TRUE;
     }},
    {"undoflag", 'B', [] { return truth(settings.undoflag); }, set_undoflag},
    {"utf8", 'B', [] { return truth(utf8_mode()); },
     [](const std::string& v) {
         // The comparison must come before the mode is switched; afterwards it would find no
         // difference and the windows would keep text drawn under the other encoding.
         if (b_of(v) != utf8_mode()) mark_all_windows(UPD_HARD);
         set_utf8_mode(b_of(v));
         return TRUE;
     }},
    READ_ONLY("version", PROGRAM_VERSION),
    BOOL_VAR("vscrlbar", vscrlbar),
    {"wchars", 'T', [] { return word_chars(); },
     [](const std::string& v) {
         set_word_chars(cut(v, NSTRING - 1));
         return TRUE;
     }},
    {"wline", 'N', [] { return num(cw()->rows); },
     [](const std::string& v) { return resize_window(TRUE, n_of(v)); }},
    HOOK_VAR("wraphook", wraphook),
    HOOK_VAR("writehook", writehook),
    NUM_VAR("xpos", xpos),
    BOOL_VAR("yankflag", yankflag),
    NUM_VAR("ypos", ypos),
};
constexpr int NEVARS = sizeof env_table / sizeof *env_table;

// Comparing neighbours is enough to prove the whole order. Equality fails as well, which rules out
// duplicate names.
bool names_sorted() {
    for (int k = 1; k < NEVARS; ++k)
        if (std::strcmp(env_table[k - 1].name, env_table[k].name) >= 0) return false;
    return true;
}
} // namespace

// Checked once at start-up: the binary search relies on the order.
static_assert(sizeof env_table / sizeof *env_table == 101, "the environment table holds 101 names");

// The order is tested at the first call and the answer kept. If it is wrong every lookup returns
// -1, so all names appear unknown instead of just some. Matching is case-sensitive.
int env_index(const std::string& name) {
    static const bool sorted = names_sorted();
    if (!sorted) return -1;
    std::string key = name.substr(0, 16);
    int lo = 0, hi = NEVARS - 1;
    while (lo <= hi) {
        // For "cmode" the probes are 50 (mmove), 24 (dispundo) and 11, where it is found. An
        // unknown name ends with lo above hi after at most seven probes.
        int m = (lo + hi) / 2;
        int cmp = std::strcmp(key.c_str(), env_table[m].name);
        if (cmp == 0) return m;
        if (cmp < 0)
            hi = m - 1;
        else
            lo = m + 1;
    }
    return -1;
}

int env_count() {
    return NEVARS;
}
// The index is not checked, here or in env_get and env_set. It must lie between 0 and env_count()
// - 1, so a -1 from env_index has to be caught first.
const char* env_name(int index) {
    return env_table[index].name;
}
// A read runs code and can change state, as $target does, so it should happen once for each use in
// the macro.
std::string env_get(int index) {
    return env_table[index].get();
}
int env_set(int index, const std::string& value) {
    const EnvVariable& var = env_table[index];
    // Assigning to a read-only variable counts as success, so a macro that does it carries on.
    return var.set ? var.set(value) : TRUE;
}
