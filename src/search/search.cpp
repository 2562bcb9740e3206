// The search pattern, the scanner that moves the point to a match and
// records it, and the four search commands.
#include "search/search.hpp"

#include <algorithm>
#include <new>

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"
#include "search/search_state.hpp"
#include "search/visible_matches.hpp"

// Turns a typed or assigned pattern into two search forms, literal skip tables and a compiled
// MAGIC pattern, then moves the point to a match. A command first settles the pattern, then hunt()
// folds the argument into a direction and count, and scan_for_match() walks the buffer, sets point
// and marks, and has save_match() copy the matched text. All of it works on the one global below,
// whose tables and compiled lists must be renewed whenever its pattern changes.
SearchState search;

namespace {
StateReset reset_search([] { init_search_state(); });

Window* cw() {
    return ed.current_window;
}
} // namespace

void init_search_state() {
    // The fresh state brings new, unfilled tables; building them from the empty pattern gives
    // last_index -1, on which skip_scan() finds nothing.
    search = SearchState{};
    build_skip_tables();
}

void set_point(Position p) {
    cw()->dot = p;
    cw()->flags |= UPD_MOVE;
}

TextStream current_stream() {
    return {ed.current_buffer->header_line, (ed.current_buffer->modes & MD_EXACT) != 0,
            abort_key_typed};
}

bool current_magic() {
    return (ed.current_buffer->modes & MD_MAGIC) != 0;
}

// Must follow every change of search.pattern. The reverse table is built from the text backward
// ("abc" as "cba"), and skip_scan() turns it round again where it needs text order.
void build_skip_tables() {
    build_skip_table(*search.forward_table, search.pattern);
    search.reversed.assign(search.pattern.rbegin(), search.pattern.rend());
    build_skip_table(*search.reverse_table, search.reversed);
    auto one = [](std::shared_ptr<SkipTable>& t) {
        PatternElement e;
        e.kind = PE_SKIPSTR;
        e.skip = t;
        return PatternList{e};
    };
    search.plain_forward = one(search.forward_table);
    search.plain_reverse = one(search.reverse_table);
}

// Empty lists are the signal on which hunt() compiles again. The saved match texts go too, so
// $match reads as empty afterwards.
void clear_magic_pattern() {
    search.magic = CompiledPattern{};
    for (std::string& g : search.group_text) g.clear();
}

int compile_magic_pattern() {
    clear_magic_pattern();
    try {
        if (!compile_pattern(search.pattern, search.magic)) {
            // A pattern that failed halfway must not leave lists behind that a later hunt would
            // take for compiled.
            clear_magic_pattern();
            return FALSE;
        }
    } catch (const std::bad_alloc&) {
        clear_magic_pattern();
        message_write("%%Out of memory");
        return FALSE;
    }
    return TRUE;
}

const PatternList& search_list(Direction dir) {
    // A MAGIC pattern without special constructs takes the plain list and so gets the faster
    // literal scan.
    if (search.magic.special && current_magic())
        return dir == FORWARD ? search.magic.forward : search.magic.reverse;
    return dir == FORWARD ? search.plain_forward : search.plain_reverse;
}

// An empty answer keeps the old pattern, and FALSE comes back only if there is none. With
// search_flag set, pattern must be search.pattern itself, since the table and compile steps read
// that and not the parameter.
int read_pattern(const char* prompt, std::string& pattern, bool search_flag) {
    if (!answering_from_macro()) prompt_with_terminator(prompt, pattern, binds.sterm);
    std::string answer;
    int status = read_string(nullptr, answer, SKIP_MAX + 1, binds.sterm);
    if (status == ABORT) return ABORT;
    if (status == TRUE && !answer.empty()) {
        pattern = answer;
        // With a new pattern a match at the point is a fresh one, so hunt() must not step over it
        // as a repeat.
        ed.last_command_flags &= ~CF_SEARCH;
        if (search_flag) build_skip_tables();
    } else if (pattern.empty()) {
        return FALSE;
    }
    if (!current_magic()) {
        clear_magic_pattern();
        clear_replacement();
        return TRUE;
    }
    return search_flag ? compile_magic_pattern() : compile_replacement();
}

int save_match() {
    try {
        TextStream ts = current_stream();
        search.group_text[0] = text_from(ts, search.match.start, search.match.length);
        // Groups beyond group_count are emptied so that no text of an earlier match remains: with
        // two groups, 3 and up become "".
        for (int g = 1; g <= NGROUPS; ++g)
            search.group_text[g] =
                g <= search.magic.group_count
                    ? text_from(ts, search.match.group_start[g], search.match.group_length(g))
                    : std::string();
    } catch (const std::bad_alloc&) {
        message_write("%%Out of memory");
        return ABORT;
    }
    return TRUE;
}

// Tries the list at p alone, without scanning on. p moves to the match's far end on success and
// stays put on failure; search.match is not touched.
int match_here(const PatternList& list, Direction dir, Position& p) {
    MatchRecord rec;
    long len = 0;
    Position q = p;
    if (!match_list(current_stream(), list, 0, dir, q, len, rec)) return FALSE;
    p = q;
    return TRUE;
}

int scan_for_match(const PatternList& list, Direction dir, bool point_after, int count,
                   bool skip_empty_at_point) {
    TextStream ts = current_stream();
    Window* wp = cw();
    Position from = wp->dot;
    Position begin, finish;
    MatchRecord rec;
    for (;;) {
        // Point, marks and search.match are set only after the loop, so a failed or aborted scan
        // leaves them as they were.
        if (!find_next_match(ts, list, dir, from, begin, finish, rec))
            return ts.aborted ? stopped_by_abort_key() : FALSE;
        // Such a match is passed over without lowering count, as the test below then skips the
        // decrement.
        bool repeat = skip_empty_at_point && rec.length == 0 && begin == wp->dot;
        if (!repeat && --count <= 0) break;
        // Not yet the match asked for: go on from its far end, so that a
        // match right behind it is found, or one character on after an
        // empty match, so that the scan makes progress.
        from = begin;
        if (rec.length > 0)
            from = finish;
        else if (dir == FORWARD)
            ts.step_forward(from);
        else
            ts.step_back(from);
    }
    wp->marks[10] = begin;
    wp->marks[11] = finish;
    // begin is where the scan met the match, which in reverse is its right end: a match over
    // offsets 4 to 7 gives begin 7 and finish 4, so the two are swapped here.
    const Position text_start = dir == FORWARD ? begin : finish;
    const Position text_end = dir == FORWARD ? finish : begin;
    set_point(point_after ? text_end : text_start);
    search.match = rec;
    return save_match();
}

// The sign of n picks the direction: hunting forward with -2 means the second match backward, and
// 0 counts as 1.
int hunt(Direction dir, int n) {
    if (n < 0) {
        dir = dir == FORWARD ? REVERSE : FORWARD;
        n = -n;
    }
    if (n == 0) n = 1;
    if (search.pattern.empty()) {
        message_write("No pattern set");
        return FALSE;
    }
    // The lists are empty after set_search_pattern(), or when the pattern was read with MAGIC off,
    // so compiling may have been left to this moment.
    if (current_magic() && search.magic.forward.empty() && compile_magic_pattern() != TRUE)
        return FALSE;
    bool point_after = dir == FORWARD ? settings.searchpnt != 1 : settings.searchpnt == 2;
    bool lands_on_near_side = dir == FORWARD ? settings.searchpnt == 1 : settings.searchpnt == 2;
    // The match at the point would be found again.
    const bool repeated = ed.last_command_flags & CF_SEARCH;
    // Example: with searchpnt 1, a forward hunt leaves the point on the start of the match, so the
    // next one meets that match first and needs a count of 2 to reach the following one.
    if (lands_on_near_side && repeated) ++n;
    // An empty match at the point ("$" at a line end) was the previous
    // hunt's; finding it again would never move on.
    int status = scan_for_match(search_list(dir), dir, point_after, n, repeated);
    // An abort returns its own status and gets no such message.
    if (status == FALSE) message_write("Not found ");
    ed.this_command_flags |= CF_SEARCH;
    keep_matches_visible();
    return status;
}

int hunt_forward(int, int n) {
    return hunt(FORWARD, n);
}
int hunt_backward(int, int n) {
    return hunt(REVERSE, n);
}

int search_forward(int, int n) {
    int status = read_pattern("Search ", search.pattern, true);
    if (status != TRUE) return status;
    return hunt(FORWARD, n);
}

int search_reverse(int, int n) {
    int status = read_pattern("Reverse search ", search.pattern, true);
    if (status != TRUE) return status;
    return hunt(REVERSE, n);
}

// The macro language's view.
std::string search_pattern() {
    return search.pattern;
}

// Text beyond SKIP_MAX is cut off silently. Nothing is compiled here, so a faulty MAGIC pattern
// shows up only at the next hunt.
void set_search_pattern(const std::string& pattern) {
    search.pattern = pattern.substr(0, SKIP_MAX);
    build_skip_tables();
    clear_magic_pattern();
}

std::string last_match() {
    return search.group_text[0];
}

std::string match_group(int n) {
    // Group 0 is the whole match; a group in range that took no part yields "", which differs from
    // "ERROR".
    if (n < 0 || n > NGROUPS) return "ERROR";
    return search.group_text[n];
}

int startup_search(const std::string& pattern) {
    set_search_pattern(pattern);
    return hunt(FORWARD, 1);
}
