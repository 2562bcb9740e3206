// Operations of subsystems not built yet, as weak definitions with the
// simplest sound behaviour. The real operation, defined in its subsystem,
// replaces each of these at link time. Together with placeholders.cpp this
// is the whole list of what is still missing.
#include <sys/stat.h>

#include <string>

#include "core/line.hpp"
#include "display/message.hpp"
#include "display/posix_terminal.hpp"
#include "edit/abbrev.hpp"
#include "edit/cmode.hpp"
#include "edit/region.hpp"
#include "files/files.hpp"
#include "input/commands.hpp"
#include "input/kbd_macro.hpp"
#include "macro/macro.hpp"
#include "search/search.hpp"

#define PENDING [[gnu::weak]]

// Macro language.
PENDING bool macro_line_executing() { return false; }
// Clearing out keeps an earlier argument from being taken for an answer when the status is FALSE.
PENDING int next_macro_argument(std::string& out) {
    out.clear();
    return FALSE;
}
PENDING int execute_command_line(const std::string&) { return not_yet_available(); }
PENDING int execute_buffer_lines(Buffer*) { return not_yet_available(); }
// Reports success, as the full version in macro/command_files.cpp does when it finds no startup
// file.
PENDING int run_startup_file(const std::string&) { return TRUE; }
PENDING int run_command_file(const std::string&) { return not_yet_available(); }
PENDING std::string find_on_path(const std::string&, bool) { return ""; }
PENDING int set_variable_by_name(const std::string& name, const std::string&) {
    message_write("%%No such variable as '%s'", name.c_str());
    return FALSE;
}
PENDING void init_variables() {}

// Files.
PENDING std::string buffer_name_from_file(const std::string& file_name) {
    size_t slash = file_name.rfind('/');
    std::string name = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
    // A path ending in a slash, such as "src/", leaves an empty last part, so the whole path
    // serves as the name.
    return name.empty() ? file_name : name;
}
PENDING std::string make_buffer_name_unique(std::string name) { return name; }
PENDING int read_into_buffer(const std::string&, bool) { return not_yet_available(); }
PENDING int save_current_buffer() { return not_yet_available(); }
PENDING int unlock_all() { return TRUE; }
PENDING std::string prepare_crypt_key(const std::string&) { return ""; }
PENDING bool file_exists(const std::string& file_name) {
    struct stat st;
    // Directories count as existing too, and a stat that fails for whatever reason, such as a
    // directory that may not be searched, reads as absent.
    return ::stat(file_name.c_str(), &st) == 0;
}

// Search.
PENDING void init_search_state() {}
PENDING std::string search_pattern() { return ""; }
PENDING void set_search_pattern(const std::string&) {}
PENDING std::string replace_pattern() { return ""; }
PENDING void set_replace_pattern(const std::string&) {}
PENDING std::string last_match() { return ""; }
PENDING std::string match_group(int) { return "ERROR"; }
PENDING int startup_search(const std::string&) { return not_yet_available(); }

// Editing aids.
PENDING int insert_close_brace(int c, int n) { return line_insert(n, c); }
PENDING int insert_pound() { return line_insert(1, '#'); }
PENDING int fence_flash(int) { return TRUE; }
PENDING void save_typed_char(int) {}
PENDING void expand_typed_word() {}
PENDING bool typed_word_is_abbrev() { return false; }
PENDING void init_abbrevs() {}
PENDING std::string abbrev_expansion(const std::string&) { return ""; }

// Regions.
PENDING int get_region(Region&) {
    // The Region is left as the caller passed it, so its fields mean nothing unless the status is
    // TRUE.
    message_write("No mark set in this window");
    return FALSE;
}
PENDING int region_text(std::string& out, size_t) {
    out = "ERROR";
    return FALSE;
}

// Keyboard macros.
PENDING void stop_keyboard_macro() {}
// With false here, read_pasted_text stops as soon as the terminal input is used up.
PENDING bool keyboard_macro_playing() { return false; }

// Terminal backend.
PENDING Terminal* make_posix_terminal() { return nullptr; }

// Pop-up lists.
PENDING int pop_up_buffer(Buffer*) { return not_yet_available(); }
