// Keyboard macros as the rest of the editor sees them. Recording and
// playback sit under read_raw_key, so every key reader records and replays
// alike.
#pragma once

void stop_keyboard_macro();    // ends recording or playback (abort-command)
bool keyboard_macro_playing(); // values of the macro remain to be read
bool keyboard_macro_recording();

// The hooks inside read_raw_key: playback hands out the next recorded value
// (TRUE) or ends the macro (FALSE: read the terminal instead); recording
// stores a value that came from the push-back slot or the terminal.
bool play_keyboard_macro(int& value);
void record_keyboard_macro(int value);

// How many raw values the store can hold; one fewer is ever used.
inline constexpr int NKBDM = 4096;

// Commands (kbd_macro.cpp).
int begin_macro(int f, int n);
int end_macro(int f, int n);
int execute_macro(int f, int n);
