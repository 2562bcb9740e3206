// Gathers the headers that declare every command of the name table: each
// command is declared in the interface header of the folder that defines
// it. Only the command table includes this.
#pragma once
#include "core/kill_ring.hpp"
#include "core/status.hpp"
#include "core/undo.hpp"
#include "display/mouse.hpp"
#include "display/screen.hpp"
#include "display/window.hpp"
#include "edit/abbrev.hpp"
#include "edit/edit.hpp"
#include "edit/modes.hpp"
#include "edit/motion.hpp"
#include "edit/region.hpp"
#include "edit/words.hpp"
#include "files/files.hpp"
#include "input/bindings.hpp"
#include "input/commands.hpp"
#include "input/kbd_macro.hpp"
#include "input/loop.hpp"
#include "macro/macro.hpp"
#include "search/search.hpp"
