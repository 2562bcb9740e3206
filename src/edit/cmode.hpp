// The C-mode typing aids the self-insert path calls.
#pragma once

int insert_close_brace(int c, int n); // re-indents a closing brace to its opener
int insert_pound();                   // "#" goes to column 0 on a blank line
int fence_flash(int c);               // shows the open fence matching c briefly
// The newline of C mode: blanks before the point go, and an empty new
// line gets the indentation of the nearest line above (one step more after
// an opening brace).
int cmode_newline();
