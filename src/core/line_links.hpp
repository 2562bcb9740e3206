// The links of carved lines whose neighbours are not the records beside
// them in their block: a table from the line to its next and previous
// lines. Only lines at the edges of an edit or of a block are in it, so it
// stays small next to the text. It is read without allocating, so that the
// save after a fatal signal can walk the lines: an entry is complete before
// its key is stored, a removed one is only marked, and a grown table is
// filled before it replaces the old one.
#pragma once
#include <cstddef>

struct Line;

struct LineLinks {
    Line* next;
    Line* prev;
};

// The links of lp, which the table holds.
LineLinks& line_links_of(const Line* lp);
// Adds lp (not in the table yet); false when memory ran out.
bool line_links_add(const Line* lp, LineLinks links);
void line_links_drop(const Line* lp);
size_t line_links_count();
