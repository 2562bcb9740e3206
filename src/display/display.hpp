// display/ as the rest of the editor sees it: the terminal and its
// backends, terminal modes and signals, screens, windows and their layout,
// the display update, the message line and pop-ups, mode lines, soft wrap,
// the column cache, where a mouse position falls, and the window commands.
#pragma once
#include "display/column_cache.hpp"
#include "display/headless_terminal.hpp"
#include "display/message.hpp"
#include "display/mode_line.hpp"
#include "display/mouse.hpp"
#include "display/mouse_wheel.hpp"
#include "display/posix_terminal.hpp"
#include "display/screen.hpp"
#include "display/soft_wrap.hpp"
#include "display/terminal.hpp"
#include "display/terminal_modes.hpp"
#include "display/update.hpp"
#include "display/window.hpp"
