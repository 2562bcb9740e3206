// Lines and the editing primitives. Every change to text goes through these,
// which keep every stored position valid (points, marks and top lines of all
// windows on all screens, saved positions of undisplayed buffers), record
// undo entries and leave update flags on the windows concerned.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

struct Buffer;

// How a line ended in its file, so that it is written back with the same
// bytes. LE_NONE is a last line that had no line end. A buffer's header line
// keeps the end a first line typed into the empty buffer gets: LF, or none
// for a buffer read from an empty file.
enum LineEnd : uint8_t { LE_LF = 0, LE_CRLF = 1, LE_CR = 2, LE_NONE = 3 };

// A line is a 4-byte header word followed by its text. Most lines are read
// from a file and never changed: those are carved, packed one after the
// other in a buffer's line blocks with no padding and no links, since a
// carved line's neighbours are the records before and after it in the block.
// Its header holds its length, the length of the record before it (to step
// back) and its line end: a million short lines cost four bytes each beyond
// their text. A carved line whose neighbours are elsewhere (an edit put a
// line between them, a block ended) is `linked`: its links are kept in a
// side table (core/line_links.hpp). A line made or grown by an edit is a
// heap line, whose links and sizes precede the header word in its heap
// block; such lines have room to grow. Every access to the links and sizes
// goes through the functions below, which know the three forms.
struct Line;

// What a heap line keeps before its header word.
struct HeapLineHead {
    Line* next;
    Line* prev;
    int32_t size; // bytes allocated for the text
    int32_t used;
};

struct Line {
    static constexpr uint32_t USED_BITS = 14; // a carved line's length, and the one before it
    static constexpr uint32_t LONGEST_CARVED = (1u << USED_BITS) - 1;
    static constexpr uint32_t USED_MASK = LONGEST_CARVED;
    static constexpr uint32_t BACK_SHIFT = USED_BITS;
    static constexpr uint32_t END_SHIFT = 2 * USED_BITS;
    static constexpr uint32_t HEAP = 1u << 30;
    static constexpr uint32_t LINKED = 1u << 31;

    Line* next() const {
        uint32_t w = word();
        if (w & HEAP) return head()->next;
        if (w & LINKED) return linked_next();
        return physical_next();
    }
    Line* prev() const {
        uint32_t w = word();
        if (w & HEAP) return head()->prev;
        if (w & LINKED) return linked_prev();
        return physical_prev();
    }
    int32_t used() const {
        uint32_t w = word();
        return w & HEAP ? head()->used : static_cast<int32_t>(w & USED_MASK);
    }
    // Bytes the text may grow to in place: a carved line has no room.
    int32_t size() const { return word() & HEAP ? head()->size : used(); }
    bool carved() const { return !(word() & HEAP); }
    LineEnd end() const { return static_cast<LineEnd>((word() >> END_SHIFT) & 3); }
    void set_next(Line* lp) {
        if (word() & HEAP)
            head()->next = lp;
        else
            link_carved(lp, true);
    }
    void set_prev(Line* lp) {
        if (word() & HEAP)
            head()->prev = lp;
        else
            link_carved(lp, false);
    }
    // A carved line only shrinks.
    void set_used(int32_t n) {
        if (word() & HEAP)
            head()->used = n;
        else
            shrink_carved(n);
    }
    void set_end(LineEnd e) {
        set_word((word() & ~(3u << END_SHIFT)) | (static_cast<uint32_t>(e) << END_SHIFT));
    }
    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view view() const { return {text(), static_cast<size_t>(used())}; }

    // The record after and before this one in its block (for a carved line).
    Line* physical_next() const {
        return reinterpret_cast<Line*>(const_cast<char*>(text()) + (word() & USED_MASK));
    }
    Line* physical_prev() const {
        auto back = (word() >> BACK_SHIFT) & USED_MASK;
        return reinterpret_cast<Line*>(const_cast<char*>(reinterpret_cast<const char*>(this)) -
                                       back - sizeof(Line));
    }
    HeapLineHead* head() const {
        return reinterpret_cast<HeapLineHead*>(
            const_cast<char*>(reinterpret_cast<const char*>(this)) - sizeof(HeapLineHead));
    }
    uint32_t word() const {
        uint32_t w;
        std::memcpy(&w, bytes_, sizeof w);
        return w;
    }
    void set_word(uint32_t w) { std::memcpy(bytes_, &w, sizeof w); }

  private:
    Line* linked_next() const;
    Line* linked_prev() const;
    void link_carved(Line* to, bool forward);
    void shrink_carved(int32_t n);

    unsigned char bytes_[4]; // carved records are packed: no alignment
};

// Longest line the store holds; longer insertions fail with a message.
inline constexpr int32_t MAX_LINE_BYTES = 0x1fffff00;
static_assert(sizeof(Line) == 4, "the line header stays small");
// Bytes a heap block holds before a heap line's text.
inline constexpr size_t HEAP_LINE_HEAD = sizeof(HeapLineHead) + sizeof(Line);

// Makes a heap line in `storage` (HEAP_LINE_HEAD bytes, then room for
// `size` bytes of text), linked to itself and ending in LF.
Line* heap_line_in(void* storage, int32_t size, int32_t used);
// The heap block a heap line lives in.
void* heap_line_storage(Line* lp);
// Whether b stands right after a in a line block, so that linking them
// costs nothing.
bool lines_adjoin(const Line* a, const Line* b);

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
// Appends a line made from a heap block that holds HEAP_LINE_HEAD bytes of
// room and then `used` bytes of text in `capacity` bytes, without copying it.
void buffer_adopt_line(Buffer* bp, void* storage, size_t capacity, int32_t used, LineEnd end);
// Appends lines linked from `first` to `last` through `next` (each carved
// out of one of bp's blocks or its own heap block), ending as they are set.
void buffer_append_lines(Buffer* bp, Line* first, Line* last);
