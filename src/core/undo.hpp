// The per-buffer undo log: newest entry first, positions as line numbers and
// offsets so that entries survive line splits, joins and reallocation.
#pragma once
#include <cstdint>
#include <string_view>

struct Buffer;

enum UndoType : int32_t {
    UNDO_CMND = 1, // a bound command is about to run
    UNDO_DELC = 2, // a line end (or count copies of a character) was deleted
    UNDO_INSC = 3, // count copies of a character were inserted
    UNDO_DSTR = 4, // characters within one line were deleted
    UNDO_ISTR = 5, // a string of count characters was inserted
    UNDO_REPC = 6, // one character was overwritten in place
    UNDO_CPOS = 7, // the point before a command moved and deleted
};

struct UndoEntry {
    UndoEntry* next; // next older entry
    int32_t type;
    int32_t line_number;
    int32_t offset;
    int32_t count;
    int data;   // the character for DELC, INSC and REPC
    char* text; // DSTR: count bytes followed by NUL, owned by the entry
    // INSC and ISTR: a character was inserted on the end-of-buffer
    // position, which makes a new line, so the text grew by one line end
    // more than `count`; undoing takes that line end away too.
    bool adds_line;
    // INSC: where the newest insertion merged into this entry went, so that
    // only an insertion continuing the run merges into it.
    int32_t last_line;
    int32_t last_offset;
    int32_t last_count;
    bool last_break;
};

extern bool undoing; // suppresses recording while replaying or inserting strings
// Counts every time some log lost entries without undoing them (cleared or
// trimmed), so that a test can tell whether a log is still whole.
extern uint64_t undo_log_cuts;

// The line number undo entries use: counted from the buffer's true first
// line, lines hidden above a narrowed region included, so that an entry
// lands on the same text whether the buffer is narrowed or not.
int32_t undo_line_number(Buffer* bp, const struct Line* lp);

void record_undo(int type, int32_t count, int data);
void record_undo_string(std::string_view deleted); // DSTR
// The INSC of a line break and the ISTR of an inserted string, which need
// to know what goes in when it goes on the end-of-buffer position.
void record_undo_line_break();
void record_undo_insert_string(std::string_view text);
int undo_step();
void clear_undo(Buffer* bp);
void clear_all_undo();
// Writing $undoflag: a change of value empties every buffer's log.
void set_undo_flag(bool on);
// Drops the oldest entry of bp (of its undo log, else of its redo list);
// used by the reclaiming allocator.
bool drop_oldest_undo(Buffer* bp);
bool has_undo_history(const Buffer* bp);

int undo(int f, int n);
int redo(int f, int n);
