// What the highlighting layer keeps for one buffer: its file type, where
// its lines start (as offsets into the text the parser sees), the parse
// tree, and the colours of the lines windows showed since the last change.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct Buffer;
struct Line;
struct Language;
struct TSParser;
struct TSTree;

// A line and where it starts: its row and the byte offset of its first
// byte. The header line stands before the first line: row -1, byte -1.
struct Place {
    const Line* line = nullptr;
    int32_t row = -1;
    int64_t byte = -1;
};

// A change to the text as the tree is told of it: the bytes [start,
// old_end) became [start, new_end); each with its row and column.
struct TreeEdit {
    uint32_t start, old_end, new_end;
    uint32_t start_row, start_col, old_end_row, old_end_col, new_end_row, new_end_col;
};

struct SyntaxState {
    // File type.
    std::string type;          // "" when not highlighted
    bool forced = false;       // set through $filetype
    bool detect = true;        // look at the name and "#!" line again
    std::string detected_name; // file name the type was detected for
    const Language* language = nullptr;

    // The text as the parser sees it: every line followed by a line end.
    bool measured = false; // bytes and lines are known
    int64_t bytes = 0;
    int32_t lines = 0;
    Place anchor;                  // a line whose start is known (before the last edit)
    Place reader;                  // where the parser last read
    const char* refused = nullptr; // why the text is not parsed (too large), or nullptr
    bool told = false;             // the refusal was shown

    // The parse.
    TSParser* parser = nullptr;
    TSTree* tree = nullptr;                   // last complete parse, edited since when `stale`
    std::vector<TreeEdit> edits;              // made since, not yet given to `tree`
    TSTree* preview = nullptr;                // the shown rows alone, while a first parse runs
    int64_t preview_from = 0, preview_to = 0; // the bytes it covers
    bool stale = true;                        // edits since the tree was made (or no tree)
    bool pending = false;                     // a parse ran out of time; it goes on in idle time
    uint64_t generation = 1;                  // counts changes of text or tree
    bool recheck = false; // a parse finished in idle time: compare every shown row

    // Colours of shown lines, valid for `colours_generation`. An edit moves
    // the colours of its line with the text (see row_colours.cpp), so a key
    // is drawn without a query; the reparse after it colours them anew.
    using LineColours = std::unordered_map<const Line*, std::vector<uint8_t>>;
    LineColours colours;
    uint64_t colours_generation = 0;
    uint64_t colours_theme = 0;
    // The colours of the line an edit under way changes, kept out of the
    // map until the edit is made: it may give the line a new record (a
    // line that grows, the upper half of a split, a join). The line is then
    // the one after `moved_after`, `moved_used` bytes long.
    LineColours::node_type moved;
    const Line* moved_after = nullptr;
    int32_t moved_used = 0;
    // Counts removals from `colours`; windows whose rows were all coloured
    // at the same count need no look at each row.
    uint64_t colours_epoch = 1;
    struct Cover {
        const Line* top = nullptr;
        int rows = 0;
        uint64_t epoch = 0;
    };
    Cover covers[4];
    unsigned next_cover = 0;
    // Counts the times new colours differed from the shown ones, and the
    // count each window on the buffer last drew at: every window shows the
    // change, not only the one whose update found it.
    uint64_t recolours = 0;
    std::vector<std::pair<const void*, uint64_t>> drawn;
};

// The text's geometry (document.cpp).
void measure_text(SyntaxState* st, Buffer* bp);
Place locate_line(SyntaxState* st, Buffer* bp, const Line* lp);
const Line* line_at_row(SyntaxState* st, Buffer* bp, int32_t row);
void forget_places(SyntaxState* st, Buffer* bp);
void note_edit_geometry(SyntaxState* st, Buffer* bp, const Line* lp, int32_t offset, int kind,
                        int32_t bytes, const Place& at);

// The cached colours following the text (row_colours.cpp). `follow_edit` is
// told of an edit before it is made (kind as in note_edit_geometry);
// `settle_moved` puts the moved colours back once it is made.
void follow_edit(SyntaxState* st, Buffer* bp, const Line* lp, int32_t offset, int kind,
                 int32_t bytes);
void settle_moved(SyntaxState* st);
void forget_colours(SyntaxState* st);
bool rows_covered(SyntaxState* st, const Line* top, int rows);
void note_covered(SyntaxState* st, const Line* top, int rows);
