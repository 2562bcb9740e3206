// input/ as the rest of the editor sees it: key codes and names, the
// binding table and hooks, the command index, prompts and completion,
// keyboard macros, paste and batch input. Below the editing commands, which
// ask through its prompts; above the display.
#pragma once
#include "input/batch_input.hpp"
#include "input/bindings.hpp"
#include "input/command_index.hpp"
#include "input/kbd_macro.hpp"
#include "input/keys.hpp"
#include "input/paste.hpp"
#include "input/prompt.hpp"
