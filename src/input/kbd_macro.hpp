// Keyboard macros as the rest of the editor sees them.
#pragma once

void stop_keyboard_macro(); // ends recording or playback (abort-command)
bool keyboard_macro_playing();
