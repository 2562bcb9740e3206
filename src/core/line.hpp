// Lines and the editing primitives. Every change to text goes through these,
// which keep every stored position valid (points, marks and top lines of all
// windows on all screens, saved positions of undisplayed buffers), record
// undo entries and leave update flags on the windows concerned.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct Buffer;

// How a line ended in its file, so that it is written back with the same
// bytes. LE_NONE is a last line that had no line end. A buffer's header line
// keeps the end a first line typed into the empty buffer gets: LF, or none
// for a buffer read from an empty file.
enum LineEnd : uint8_t { LE_LF = 0, LE_CRLF = 1, LE_CR = 2, LE_NONE = 3 };

// The header fields followed by `size` bytes of text. Sizes and offsets are
// 32-bit so that very long lines (minified files) survive. A line is its own
// heap block, or, when `carved`, a slice of a large block owned by its buffer
// (lines read from a file): such a line is never passed to free(), its block
// goes with the buffer's other blocks. The line end lives in spare bits of
// the size word, so that keeping it costs no memory.
struct Line {
    Line* next() const { return next_; }
    Line* prev() const { return prev_; }
    int32_t used() const { return used_; }
    int32_t size() const { return static_cast<int32_t>(size_); } // bytes allocated for the text
    bool carved() const { return carved_ != 0; } // storage is part of a buffer's line block
    LineEnd end() const { return static_cast<LineEnd>(end_); }
    void set_next(Line* lp) { next_ = lp; }
    void set_prev(Line* lp) { prev_ = lp; }
    void set_used(int32_t n) { used_ = n; }
    void set_end(LineEnd e) { end_ = e; }
    // A fresh record linked to itself, ending in LF.
    void init(int32_t size, int32_t used, bool carved) {
        next_ = prev_ = this;
        size_ = static_cast<uint32_t>(size);
        carved_ = carved;
        end_ = LE_LF;
        used_ = used;
    }
    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view view() const { return {text(), static_cast<size_t>(used_)}; }

    Line* next_;
    Line* prev_;
    uint32_t size_ : 29;
    uint32_t carved_ : 1;
    uint32_t end_ : 2; // LineEnd
    int32_t used_;     // bytes in use, 0..size
};

// Longest line the store holds; longer insertions fail with a message.
inline constexpr int32_t MAX_LINE_BYTES = 0x1fffff00;
static_assert(sizeof(Line) == 2 * sizeof(Line*) + 8, "the line header stays small");

// Counts text changes and line records given back, and remembers where the
// last change began when the primitive that made it knows (an insertion):
// caches of columns tell by it whether the text before a position changed.
struct TextChange {
    uint64_t count = 0;
    const Line* line = nullptr; // nullptr: anywhere
    int32_t from = 0;           // bytes before `from` on `line` are unchanged
};
extern TextChange last_text_change;
void note_text_change(); // a change anywhere

// The bytes a line end is written as (empty for LE_NONE).
std::string_view line_end_text(LineEnd end);
// The line end a line made next to lp gets: lp's own, or, when lp had none
// (a last line without a line end), the one before it, else LF.
LineEnd inherited_line_end(const Line* lp, const Line* header);
// Told of each change to a buffer's text before it is made, so that a parse
// of the text can follow it (the highlighting layer registers here). The
// text is seen as its lines, each followed by one line end: `insert` puts
// `bytes` bytes without line ends at (lp, offset), `remove` takes them out,
// `split` puts a line end there and `join` takes out the line end after lp
// (offset is then lp's length). At the header line, (header, 0) is the end
// of the text, and an insertion there makes a new last line. `rebuilt` says
// the text changed wholesale; `freed` that the buffer goes.
enum class TextEdit { insert, remove, split, join };
struct TextListener {
    void (*edit)(Buffer* bp, const Line* lp, int32_t offset, TextEdit kind,
                 int32_t bytes) = nullptr;
    void (*rebuilt)(Buffer* bp) = nullptr;
    void (*freed)(Buffer* bp) = nullptr;
};
extern TextListener text_listener;
void tell_text_edit(Buffer* bp, const Line* lp, int32_t offset, TextEdit kind, int32_t bytes);
void tell_text_rebuilt(Buffer* bp);

Line* line_alloc(int32_t n);
void line_free(Line* lp);
// Gives back the storage of a line that is off every ring and referred to
// by nothing (free() unless it is carved out of a buffer's block).
void line_release(Line* lp);
void line_changed(int flag);
int line_insert(int n, int c);
int line_insert_string(std::string_view text);
int line_overwrite_char(int c);
int line_overwrite_string(std::string_view text);
int line_newline();
int line_delete(long n, int to_kill);
int line_join();
std::string line_text(); // at most 127 bytes of the current line
int buffer_append_line(Buffer* bp, std::string_view text, LineEnd end = LE_LF);
// Appends a line made from a heap block that holds sizeof(Line) bytes of room
// and then `used` bytes of text in `capacity` bytes, without copying it.
void buffer_adopt_line(Buffer* bp, void* storage, size_t capacity, int32_t used, LineEnd end);
// Appends lines linked from `first` to `last` through `next` (each carved
// out of one of bp's blocks or its own heap block), ending as they are set.
void buffer_append_lines(Buffer* bp, Line* first, Line* last);
