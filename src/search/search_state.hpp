// The search state shared by the search, incremental search, replace and
// tag commands, and the operations they drive the scanner with.
#pragma once
#include <memory>
#include <string>

#include "search/pattern.hpp"

struct SearchState {
    std::string pattern;  // $search
    std::string reversed; // the pattern in reverse order
    std::shared_ptr<SkipTable> forward_table = std::make_shared<SkipTable>();
    std::shared_ptr<SkipTable> reverse_table = std::make_shared<SkipTable>();
    PatternList plain_forward, plain_reverse; // one PE_SKIPSTR element each
    CompiledPattern magic;                    // empty lists when not compiled
    MatchRecord match;                        // start, length and groups of the last match
    std::string group_text[NGROUPS + 1];      // 0 is the whole match ($match)
};
extern SearchState search;

// Moves the current window's point to p.
void set_point(Position p);
// The stream of the current buffer with its EXACT mode.
TextStream current_stream();
bool current_magic();

int read_pattern(const char* prompt, std::string& pattern, bool search_flag);
void build_skip_tables();
int compile_magic_pattern();
void clear_magic_pattern();
// The list a search in this direction uses: the compiled one when it holds
// special constructs and the buffer is in MAGIC mode, else the plain one.
const PatternList& search_list(Direction dir);
// skip_empty_at_point: an empty match right at the point does not count.
int scan_for_match(const PatternList& list, Direction dir, bool point_after, int count,
                   bool skip_empty_at_point = false);
int match_here(const PatternList& list, Direction dir, Position& p);
int save_match();
// hunt-forward and hunt-backward after their argument was folded.
int hunt(Direction dir, int n);

// The replacement (replace.cpp).
int compile_replacement();
void clear_replacement();
