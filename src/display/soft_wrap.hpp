// Soft wrap ($softwrap): a long line is shown on as many rows as it needs
// instead of scrolling sideways. A window then starts at a row of its top
// line (`top_subrow`), so that the point's row is always shown, even in a
// line longer than the window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Window;
struct Line;

// Where a row of a line starts: a byte offset that begins a character, and
// the line's display column there.
struct Segment {
    int32_t offset = 0;
    int col = 0;
};

// The rows of a line: where each starts. A line of plain printable ASCII
// is cut every `width` bytes and needs no list.
struct Rows {
    int width = 1;
    int32_t used = 0;
    bool uniform = true;
    std::vector<Segment> list; // when not uniform
    size_t size() const { return uniform ? static_cast<size_t>(used / width) + 1 : list.size(); }
    Segment operator[](size_t k) const {
        if (!uniform) return list[k];
        const int32_t at = static_cast<int32_t>(k) * width;
        return {at, at};
    }
};

// The rows of lp in a text area `width` columns wide (at least one). A
// character never straddles two rows; the end of a full last row starts a
// row of its own, where the point at the line's end is shown.
const Rows& line_segments(const Line* lp, int width);
int text_width(const Window* wp);

// The display update of one window (reframe, rows, mode line) and the
// cursor of the current one.
void soft_wrap_update_window(Window* wp);
void soft_wrap_cursor(Window* wp);
void soft_wrap_highlight(Window* wp);

// What screen row `row` shows: false when it is no text row of a line.
bool soft_wrap_row_place(const Window* wp, int row, Line*& lp, Segment& seg, int32_t& end);
// The offset shown at column `col` of such a row.
int32_t soft_wrap_offset_at(const Line* lp, Segment seg, int32_t end, int col);
// next-line and previous-line by screen rows, keeping the column in the row.
int soft_wrap_line_motion(int n);
