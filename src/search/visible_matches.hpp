// Visible matches ($hlsearch): after a search, and while incremental search
// and query-replace run, every match of the search pattern on the rows of
// the current screen's windows is shown in reverse, until the next command
// that is not a search.
#pragma once

// Called by the search commands.
void keep_matches_visible();
// Incremental search shows only what has been typed in this pass: the
// first `length` characters of the pattern (-1: the whole pattern).
void limit_visible_pattern(int length);
