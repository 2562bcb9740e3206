// Gathers the headers that declare every command of the name table: each
// command is declared in the interface header of the folder that defines
// it. Only the command table includes this.
#pragma once
#include "command/commands.hpp"
#include "command/loop.hpp"
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "files/files.hpp"
#include "input/input.hpp"
#include "macro/macro.hpp"
#include "search/search.hpp"
