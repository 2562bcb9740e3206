// Highlighting: a tree-sitter parse of each buffer that has a file type,
// kept up to date edit by edit, and the colour of every byte on the rows a
// window shows. The display asks for colours; nothing here draws.
#pragma once
#include <cstdint>
#include <string>

struct Buffer;
struct Line;
struct Window;

inline constexpr uint8_t NO_SYNTAX_COLOUR = 0xff; // the window's own colour

// Files and lines beyond these are not parsed.
inline constexpr int64_t SYNTAX_MAX_BYTES = 16 * 1024 * 1024;
inline constexpr int32_t SYNTAX_MAX_LINE = 100000;

// What highlighting asks the display, which sits above it: the display
// fills these in when it is loaded (display/update.cpp). Empty slots read
// as no key waiting, no colours and no rows.
struct SyntaxScreen {
    bool (*typeahead)() = nullptr;                // a key waits: idle work stops
    bool (*has_colours)() = nullptr;              // the terminal shows colours
    int (*text_rows)(const Window* wp) = nullptr; // rows of text wp shows
};
extern SyntaxScreen syntax_screen;

// $syntax: highlighting on or off everywhere.
bool syntax_enabled();
int set_syntax_enabled(bool on);
// $filetype of a buffer: the type detected from its file name or its "#!"
// line, or the one set; "" means not highlighted.
std::string buffer_file_type(Buffer* bp);
int set_buffer_file_type(Buffer* bp, const std::string& name);
// $syntheme: "class=COLOUR ..." pairs; setting merges, "" restores defaults.
std::string syntax_theme_text();
int set_syntax_theme(const std::string& text);

// The display's hooks. syntax_refresh brings the window's buffer's parse up
// to date (within a time limit) and colours the rows the window shows; TRUE
// when rows other than the point's changed colour, so all must be rendered.
bool syntax_refresh(Window* wp);
// The colour of each byte of lp as the window shows it, or nullptr.
const uint8_t* syntax_line_colours(const Window* wp, const Line* lp);
// A parse that ran out of time goes on while no key waits; TRUE when
// windows were marked for redrawing because it finished.
bool syntax_idle_work();

// The type of a file about to be read is known from its name: its language
// is loaded beside the reading, so that its first screen need not wait.
void prepare_highlighting(const std::string& file_name);

// File type from a file name and the first line of the text ("" none).
std::string detect_file_type(const std::string& file_name, const std::string& first_line);
bool known_file_type(const std::string& name);
bool grammar_built_in(const std::string& name);
