// The system clipboard over the terminal ($clipboard): the text of every
// kill and copy goes to it with OSC 52, so it can be pasted elsewhere, also
// over ssh and inside tmux.
#pragma once
#include <string>

// The longest text sent (its base64 form stays under 100 KB, what common
// terminals accept); a longer kill leaves the clipboard as it was.
inline constexpr size_t CLIPBOARD_LIMIT = 75000;

std::string base64_encode(const std::string& bytes);
// Sends the current kill slot when it changed since the last call; run by
// the display update, so a run of kills goes out once, when the editor has
// the terminal.
void sync_clipboard();
