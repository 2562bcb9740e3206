// Buffers: named rings of lines, kept in one list sorted by name.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/line.hpp"
#include "core/position.hpp"
#include "core/status.hpp"

struct UndoEntry;
struct LineBlock;
struct SyntaxState;

inline constexpr int NMARKS = 16;

inline constexpr int BF_INVISIBLE = 1;
inline constexpr int BF_CHANGED = 2;
inline constexpr int BF_TRUNCATED = 4;
inline constexpr int BF_NARROWED = 8;

inline constexpr int NBUFN = 128; // buffer name field, 127 characters kept
// Answer size of file-name prompts: one byte more than the longest name the
// system takes (PATH_MAX - 1), so that a longer name typed is refused, not cut.
inline constexpr int NFILEN = 4096 + 1;

// What tells one state of a file from another without reading it.
struct FileIdentity {
    bool known = false;
    std::string name;  // the file name it was taken under
    uint32_t mode = 0; // permission bits, given back to a file deleted meanwhile
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t mtime_ns = 0;
};

struct Buffer {
    Buffer* next = nullptr;
    Position dot; // saved point while no window shows the buffer
    std::array<Position, NMARKS> marks{};
    int32_t first_col = 0;
    Line* header_line = nullptr;
    Line* hidden_top = nullptr;    // chain hidden above a narrowed region
    Line* hidden_bottom = nullptr; // chain hidden below a narrowed region
    int32_t hidden_top_count = 0;  // lines in the hidden_top chain
    bool active = true;
    // Where the point goes once the file is read (FILE:LINE arguments).
    int32_t open_line = 0, open_column = 0;
    int window_count = 0;
    int exec_count = 0;
    int flags = 0;
    uint32_t modes = 0;
    std::string file_name;
    std::string name;
    std::string crypt_key; // enciphered form, never the clear key
    int param_count = -1;
    std::vector<std::string> param_names;
    UndoEntry* undo_list = nullptr;
    int32_t undo_count = 0;
    // What the last run of undo commands took back, as entries that replay
    // it (the next to redo first); emptied by any new change.
    UndoEntry* redo_list = nullptr;
    int32_t last_used = 0;

    // The file's identity when last read or saved, so that a change made
    // meanwhile by someone else is noticed before it is overwritten.
    FileIdentity disk;

    // Line-number cache for the point's line (see line_number_of): valid
    // while `line_cache_line` is on the buffer and nothing moved lines.
    Line* line_cache_line = nullptr;
    int32_t line_cache_number = 0;
    uint64_t line_cache_epoch = 0;

    // Blocks the lines read from files are carved out of (core/line_block).
    LineBlock* line_blocks = nullptr;

    // The highlighting layer's parse of the text (syntax/), or nullptr.
    SyntaxState* syntax = nullptr;

    Line* first_line() const { return header_line->next(); }
    bool is_changed() const { return flags & BF_CHANGED; }
};

Buffer* find_buffer(std::string_view name, bool create, int flags);
Buffer* next_visible_buffer();
int clear_buffer(Buffer* bp);
// Frees the lines narrowing hid and ends the narrowing (the visible text
// was just cleared and is replaced whole).
void drop_hidden_lines(Buffer* bp);
int kill_buffer(Buffer* bp);
// The list buffers ([Buffers], [Screens], [Undos]) are ordinary buffers that
// the user may delete; a listing asks for its buffer through this, which
// makes it again when it is gone.
Buffer* list_buffer(Buffer*& slot, const char* name);
bool any_changed_buffer();
// "[Modified: a, b]": the buffers any_changed_buffer counts, as many names
// as fit in `width` characters, then how many more there are.
std::string changed_buffer_names(size_t width);
Buffer* least_recently_used_buffer();
std::string format_number_field(int width, long value);
// Frees every buffer without questions (shutdown and test teardown).
void free_all_buffers();
// Sum over all lines of used + 1.
long buffer_size(const Buffer* bp);
