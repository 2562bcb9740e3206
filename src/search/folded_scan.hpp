// Case-folded scanning for literal text with letters beyond ASCII.
#pragma once
#include <string>

#include "search/pattern.hpp"

// A cheap first test, in either reading order: only text with a byte above
// ASCII can need the folded scan.
bool may_need_folding(const TextStream& ts, const std::string& text);
// Whether text (in text order) holds a UTF-8 letter with another case while
// EXACT is off in UTF-8 mode: the byte-wise skip scan cannot fold it.
bool needs_folded_scan(const TextStream& ts, const std::string& text);
// As skip_scan, with text in text order; characters compare by their case
// mappings, and a match may be longer or shorter than text in bytes.
bool folded_scan(const TextStream& ts, const std::string& text, Direction dir, Position from,
                 Position& at, Position& after);
// Whether text (in text order) lies at p, compared as folded_scan does;
// end is the place after it.
bool folded_match_at(const TextStream& ts, const std::string& text, Position p, Position& end);
// The same backward: whether text (in text order) ends at p; start is
// where it begins.
bool folded_match_before(const TextStream& ts, const std::string& text, Position p,
                         Position& start);
// Bytes from one place to a later one, a line end counting one.
long text_distance(const TextStream& ts, Position from, Position to);
