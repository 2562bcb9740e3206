// The point's display column as the display needs it on every update,
// without walking a long line from its start on every key.
#pragma once

struct Window;

// The display column of wp's point (what current_column gives for it).
int point_column(const Window* wp);
