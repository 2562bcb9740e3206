// core/, the bottom layer, as the rest of the editor sees it: the editor
// state and settings, lines, buffers, the window record, undo, the kill ring,
// character classes, UTF-8, column arithmetic, allocation, the emergency
// save, and the services the upper layers register for core to call.
// Includes nothing from another folder.
#pragma once
#include "core/alloc.hpp"
#include "core/blocked_signals.hpp"
#include "core/buffer.hpp"
#include "core/chars.hpp"
#include "core/colours.hpp"
#include "core/columns.hpp"
#include "core/editor.hpp"
#include "core/emergency_save.hpp"
#include "core/kill_ring.hpp"
#include "core/line.hpp"
#include "core/line_block.hpp"
#include "core/pending_temp.hpp"
#include "core/position.hpp"
#include "core/services.hpp"
#include "core/status.hpp"
#include "core/undo.hpp"
#include "core/utf8.hpp"
#include "core/window.hpp"
