// The editor's current state: the current screen, window and buffer, the
// command flags, exit state and the settings the macro language reads and
// writes. One instance of each; `reset_editor_state` returns all of them
// (and every subsystem's registered state) to their start values.
#pragma once
#include <string>

#include "core/buffer.hpp"

struct Screen;
struct Window;

inline constexpr int CF_LINE = 1;
inline constexpr int CF_KILL = 2;
inline constexpr int CF_SEARCH = 4;
inline constexpr int CF_YANK = 8;
// Set by the search commands: the matches stay visible ($hlsearch).
inline constexpr int CF_MATCHES = 16;

// Mode bits, shown by the letters of MODE_LETTERS.
inline constexpr int MD_WRAP = 0x001;
inline constexpr int MD_CMODE = 0x002;
inline constexpr int MD_SPELL = 0x004;
inline constexpr int MD_EXACT = 0x008;
inline constexpr int MD_VIEW = 0x010;
inline constexpr int MD_OVER = 0x020;
inline constexpr int MD_MAGIC = 0x040;
inline constexpr int MD_CRYPT = 0x080;
inline constexpr int MD_ASAVE = 0x100;
inline constexpr int MD_REP = 0x200;
inline constexpr int MD_ABBREV = 0x400;
inline constexpr int NUMMODES = 11;
inline constexpr const char* MODE_LETTERS = "WCSEVOMYARB";

struct EditorState {
    Screen* current_screen = nullptr;
    Window* window_list = nullptr;
    Window* current_window = nullptr;
    Buffer* current_buffer = nullptr;
    Buffer* buffer_list = nullptr;
    bool exit_requested = false;
    int exit_status = 0;
    int last_command_flags = 0;
    int this_command_flags = 0;
    int pending_prefix = 0;
    int pending_f = 0;
    int pending_n = 1;
    bool pause_pending = false;
    bool restricted_mode = false;
    Buffer* list_buffers_buffer = nullptr;
    Buffer* list_screens_buffer = nullptr;
    Buffer* list_undos_buffer = nullptr;
    int buffer_use_counter = 0;
    // Batch mode (no terminal): messages also go to standard error.
    bool batch_mode = false;
    // Set when a startup or command file failed (batch exit status 1).
    bool startup_failed = false;
    // The loop stopped at the end of scripted input and will be resumed.
    bool loop_resuming = false;
};
extern EditorState ed;

// The bits of $gflags.
inline constexpr int GFLAG_OPEN_FIRST = 1; // start in the first named file, "main" deleted
inline constexpr int GFLAG_NO_REDRAW = 2;  // no full redraw, no repaint of a whole screen
inline constexpr int GFLAG_EXITING = 4;    // an exit is under way; an exit hook may clear it

// Settings behind the macro language's environment variables whose state
// belongs to no single structure elsewhere.
struct Settings {
    bool abbell = false, abcap = false, abquick = false;
    int acount = 256, asave = 256;
    bool clipboard = false;
    bool debug = false;
    int deskcolor = 0;
    bool diagflag = false;
    bool discmd = true, disinp = true, disphigh = false, dispundo = false;
    int fillcol = 72;
    bool flicker = true;
    std::string fmtlead;
    int gflags = GFLAG_OPEN_FIRST;
    uint32_t gmode = 0;
    int hardtab = 8;
    int hilight = 10;
    int hjump = 1;
    bool hlsearch = false;
    bool hscrlbar = true, hscroll = true;
    int lastkey = 0;
    bool linenums = false;
    std::string lterm;
    int mmove = 1;
    bool modeflag = true, msflag = true, newscreen = false;
    int overlap = 2;
    int recover = 30; // seconds of idle time before recovery files are written
    std::string palette;
    std::string paralead = " \t";
    bool popflag = true, popwait = true, posflag = false;
    std::string rval = "0";
    int searchpnt = 0;
    int seed = 1;
    int softtab = 0;
    bool softwrap = false;
    std::string sres;
    bool ssave = true, sscroll = false, status = true;
    bool timeflag = false;
    bool undoflag = true;
    bool vscrlbar = true;
    bool yankflag = false;
    int xpos = 0, ypos = 0;
};
extern Settings settings;

// Subsystems register a function that returns their state to its start
// values; tests call reset_editor_state() between editors.
struct StateReset {
    explicit StateReset(void (*fn)());
};
void reset_editor_state();

int request_exit(int status);
int view_refusal();
int restricted_refusal();
// TRUE when the current buffer is in VIEW mode (after showing the refusal).
bool refuse_in_view();
bool in_view_mode();
