// The terminal contract. The display update and the message line write only
// through it; key reading goes only through get_char. Input arrives as the
// editor's byte protocol:
//   a plain character:      the byte itself
//   a key with flags:       0, high byte of the flags, character
//   a mouse event:          0, flag byte with 0x10, column, row, event letter
//   a terminal event:       0, TERMINAL_EVENT_FLAGS, event letter (below)
#pragma once
#include <cstdint>
#include <string>

#include "core/core.hpp"

// put_char takes a character's code point. A glyph two columns wide is
// followed by this value in the next cell, which marks that cell as its
// right half (it is written with the glyph, not on its own).
inline constexpr int WIDE_RIGHT_HALF = 0x110000;
// A glyph with combining marks is one cell too: its value is CLUSTER_BASE
// plus the number under which the glyph's code points are kept (the same
// glyph always gets the same number, so cells still compare as values).
inline constexpr int CLUSTER_BASE = 0x200000;
int cluster_cell(const std::u32string& code_points);
// The code points a cell shows (one, or a cluster's) and its base character.
std::u32string cell_code_points(uint32_t cell);
uint32_t cell_base(uint32_t cell);

// Events a terminal reports among the keys, as a special key would come
// (the flag byte of K_SPEC), with letters no key uses. The backend only
// reports them; the editor refits its screens and redraws (see
// terminal_event_handler).
inline constexpr int TERMINAL_EVENT_FLAGS = 0x08;
// The terminal changed size: size() tells the new one.
inline constexpr char TERMINAL_RESIZED = 'R';
// The editor came back from a stop (or the terminal was taken back): what
// the terminal shows is not known any more.
inline constexpr char TERMINAL_CONTINUED = 'Q';

// Rows and columns of a terminal, never less than the editor needs.
struct TerminalSize {
    int rows = 24, cols = 80;
};

struct Terminal {
    int max_rows = 255; // largest last_row the row images can hold
    int last_row = 255; // index of the last row: the message line
    int max_cols = 512;
    int cols = 512;
    int row_origin = 0; // where the current screen starts on the terminal
    int col_origin = 0;
    int margin = 8;       // sideways scrolling margin of extended lines
    int scroll_size = 64; // sideways scrolling step of extended lines
    int pause = 5;        // $tpause

    virtual ~Terminal() = default;
    virtual int open() = 0;
    virtual int close() = 0;
    virtual int kbd_open() = 0;
    virtual int kbd_close() = 0;
    virtual int get_char() = 0;
    virtual void put_char(int c) = 0;
    // A run of cells in the current look, as put_char would write them one
    // by one; a backend that keeps a picture copies the run in one go.
    virtual void put_cells(const char32_t* cells, int n) {
        for (int i = 0; i < n; ++i) put_char(static_cast<int>(cells[i]));
    }
    virtual int flush() = 0;
    virtual void move(int row, int col) = 0;
    virtual void erase_eol() = 0;
    virtual void erase_eop() = 0;
    virtual void clear_desk() = 0;
    virtual int beep() = 0;
    virtual void reverse(int on) = 0;
    virtual int resolution(int mode) = 0;
    virtual void set_fore(int color) = 0;
    virtual void set_back(int color) = 0;
    virtual bool typeahead() = 0;
    // The terminal's size as it last reported it; the editor fits its
    // screens to it when the TERMINAL_RESIZED event comes.
    virtual TerminalSize size() = 0;
    // Whether mouse moves with no button change are to be reported.
    virtual void want_mouse_moves(bool) {}
    // The editor's default colours: the pair grey on black is shown in the
    // terminal's own default colours, any other pair as it is.
    virtual void set_default_colours(int, int) {}
    virtual int set_palette(const std::string&) { return TRUE; }
    // Whether text may be coloured (highlighting is on by default then).
    virtual bool has_colours() { return true; }
    // Puts text (base64) on the system clipboard through the terminal
    // (OSC 52) with the next flush; a terminal without one ignores it.
    virtual void send_clipboard(const std::string&) {}
    // True once a scripted input source has nothing more to give (batch mode
    // and tests); a real terminal never runs dry.
    virtual bool input_exhausted() { return false; }
    // Whether a person watches this terminal and types at it: a child
    // process run in its place may then write to the console and wait for a
    // key there. A terminal fed by a script (batch mode, tests) has neither.
    virtual bool has_console() { return true; }
    // Hands the terminal to a child process and takes it back.
    virtual void suspend_for_child() { kbd_close(); }
    virtual void resume_after_child() { kbd_open(); }
};

extern Terminal* term;

// What the editor does when a terminal event arrives (the event letter);
// set by the command loop. Every reader of the terminal goes through
// term_get_char or abort_key_typed, which hand events here and read on, so
// a resize is followed in a prompt, in a long search or in a pause alike.
extern void (*terminal_event_handler)(char event);

// Makes the next get_char return c before any other input; a second call
// while a byte is stored does nothing.
void unget_key(int c);
// get_char through the unget slot; every reader uses this.
int term_get_char();
// Scripted input is used up: the terminal has nothing left and no key waits
// in the unget slot (where the test for the abort key may have put one).
bool input_used_up();
// TRUE when the next waiting input byte is the abort key's; any other byte is
// left in front of the input. Never waits. Cheap enough for inner loops: it
// asks the terminal only now and then (at once after a key was read, then
// every 20 ms or so).
bool abort_key_typed();
// What a long operation does when the abort key came: ends keyboard macro
// playback, says "[Aborted]" and gives ABORT. The changes made so far stay.
int stopped_by_abort_key();

// Work the editor does while it waits for a key (recovery files): how long
// the wait may last before `run` is called (-1: no work waits), and the
// work itself, which returns within a few milliseconds and as soon as a key
// is waiting.
struct IdleWork {
    int (*due_ms)() = nullptr;
    void (*run)() = nullptr;
};
extern IdleWork idle_work;

// Whether the commands let the terminal report mouse moves ($mmove 1 asks
// for them only outside the searches and the pop-up list); each change goes
// through enable_mouse_moves, which passes it on to the terminal.
extern bool mouse_moves_enabled;
void enable_mouse_moves(bool on);
// Tells the terminal what $mmove and the commands want now.
void tell_mouse_moves();
extern std::string os_name; // $os
