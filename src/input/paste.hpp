// Bracketed paste: the terminal marks pasted text with two special keys, and
// the text between them goes into the buffer literally.
#pragma once
#include <functional>

#include "input/keys.hpp"

inline constexpr KeyCode PASTE_START = K_SPEC | '[';
inline constexpr KeyCode PASTE_END = K_SPEC | ']';

// Reads keys up to PASTE_END and inserts them at the point as one undo step,
// with none of the typing aids; CR LF, CR and LF become line breaks.
int insert_pasted_text();

// Reads keys up to PASTE_END and hands each pasted byte to take, line breaks
// (CR LF, CR, LF) as one CR.
void read_pasted_text(const std::function<void(char)>& take);
