// Line numbers on the left of each window ($linenums): a gutter as wide as
// the largest number the window shows, plus one blank.
#pragma once

struct Window;
struct Line;

// Sets wp->gutter for what the window shows from its top line; a change of
// width asks for every row to be drawn again.
void refresh_gutter(Window* wp);
// Writes lp's number right-aligned into the gutter of screen row `row` (a
// row past the buffer's end gets a blank gutter) and makes the text start
// after it.
void draw_gutter(Window* wp, Line* lp, int row);
