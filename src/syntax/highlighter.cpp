// The parse of each highlighted buffer and the colours of the rows windows
// show. Edits become tree edits as they happen, and the colours of an
// edited line move with its text; the tree is parsed again while no key
// waits, and the shown rows are then coloured anew (until a first parse
// ends, a parse of the shown rows alone colours them). Only the shown rows
// are queried.
#include <algorithm>
#include <chrono>
#include <utility>

#include "core/core.hpp"
#include "syntax/grammar_table.hpp"
#include "syntax/language.hpp"
#include "syntax/state.hpp"
#include "syntax/syntax.hpp"
#include "syntax/theme.hpp"

#if QUORVEX_HAVE_SYNTAX
#include <tree_sitter/api.h>
#endif

SyntaxScreen syntax_screen;

namespace {

// A key is drawn with the colours its text had; the reparse after it, and
// the new colours, come while no key waits (asking the tree for the colours
// of a screenful costs more than the key itself). Only the first parse of a
// small text is made before its first screen, and it stops after this long.
constexpr int64_t PARSE_LIMIT_US = 1000;
constexpr int64_t IDLE_SLICE_US = 20000;
constexpr int64_t FIRST_PARSE_MAX_BYTES = 64 * 1024;
constexpr size_t MAX_QUEUED_EDITS = 4096;

struct Settings {
    bool set = false; // $syntax was set; otherwise on when the terminal has colours
    bool on = true;
    bool told_missing = false;
};
Settings syntax_settings;
StateReset reset_syntax_settings([] { syntax_settings = Settings{}; });

std::string first_line_text(Buffer* bp) {
    const Line* lp = bp->first_line();
    if (lp == bp->header_line) return "";
    return std::string(lp->text(), static_cast<size_t>(std::min<int32_t>(lp->used(), 256)));
}

// A message line text, shown as it stands (no directives).
void say(const std::string& text) {
    std::string format;
    for (char c : text) {
        if (c == '%') format += '%';
        format += c;
    }
    notice(format.c_str());
}

// Said once: a file of a known type is shown, and this build cannot colour it.
void tell_missing(const std::string& type) {
    if (syntax_settings.told_missing) return;
    syntax_settings.told_missing = true;
    if (!built_in_grammars[0].name)
        say("[No highlighting: this editor was built without grammars]");
    else
        say("[No highlighting for " + type + " in this build]");
}

#if QUORVEX_HAVE_SYNTAX

bool key_waiting() {
    return syntax_screen.typeahead && syntax_screen.typeahead();
}

int64_t now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void drop_trees(SyntaxState* st) {
    st->edits.clear();
    if (st->tree) ts_tree_delete(st->tree);
    if (st->preview) ts_tree_delete(st->preview);
    st->tree = st->preview = nullptr;
    if (st->parser) ts_parser_reset(st->parser);
    st->pending = false;
    st->stale = true;
    ++st->generation;
}

void free_state(SyntaxState* st) {
    drop_trees(st);
    if (st->parser) ts_parser_delete(st->parser);
    delete st;
}

const char* read_text(void* payload, uint32_t, TSPoint at, uint32_t* length) {
    auto* bp = static_cast<Buffer*>(payload);
    SyntaxState* st = bp->syntax;
    const Line* lp = line_at_row(st, bp, static_cast<int32_t>(at.row));
    if (lp == bp->header_line) {
        *length = 0;
        return "";
    }
    if (at.column < static_cast<uint32_t>(lp->used())) {
        *length = static_cast<uint32_t>(lp->used()) - at.column;
        return lp->text() + at.column;
    }
    *length = 1;
    return "\n";
}

TSInput input_of(Buffer* bp) {
    return TSInput{bp, read_text, TSInputEncodingUTF8, nullptr};
}

struct Deadline {
    int64_t at;
    bool stop_for_keys; // in idle time a waiting key stops the parse
};

bool past_deadline(TSParseState* state) {
    const auto* d = static_cast<const Deadline*>(state->payload);
    return now_us() > d->at || (d->stop_for_keys && key_waiting());
}

// The edits made since the tree was last used are given to it when it is
// used next: a key costs no walk down the tree.
TSTree* edited_tree(SyntaxState* st) {
    if (st->tree)
        for (const TreeEdit& t : st->edits) {
            TSInputEdit e{t.start,
                          t.old_end,
                          t.new_end,
                          {t.start_row, t.start_col},
                          {t.old_end_row, t.old_end_col},
                          {t.new_end_row, t.new_end_col}};
            ts_tree_edit(st->tree, &e);
        }
    st->edits.clear();
    return st->tree;
}

bool on_one_row(const TreeEdit& t) {
    return t.start_row == t.old_end_row && t.start_row == t.new_end_row;
}

// Keeps an edit for the tree. Typing and deleting within one row touch
// what the edit before them changed: the two become one edit, so a run of
// keys costs the tree one walk down.
void queue_edit(SyntaxState* st, const TreeEdit& e) {
    if (!st->edits.empty()) {
        TreeEdit& last = st->edits.back();
        if (on_one_row(last) && on_one_row(e) && e.start_row == last.start_row &&
            e.start <= last.new_end && e.old_end >= last.start) {
            // The row starts at the same byte before and after both edits.
            const uint32_t row_start = last.start - last.start_col;
            const uint32_t start = std::min(last.start, e.start);
            const uint32_t old_end = e.old_end <= last.new_end
                                         ? last.old_end
                                         : last.old_end + (e.old_end - last.new_end);
            const uint32_t new_end =
                last.new_end >= e.old_end ? last.new_end + e.new_end - e.old_end : e.new_end;
            last = {start,
                    old_end,
                    new_end,
                    last.start_row,
                    start - row_start,
                    last.start_row,
                    old_end - row_start,
                    last.start_row,
                    new_end - row_start};
            return;
        }
    }
    st->edits.push_back(e);
}

// Parses within `limit_us`; TRUE when the tree is now current.
bool parse(Buffer* bp, int64_t limit_us, bool stop_for_keys = false) {
    SyntaxState* st = bp->syntax;
    if (!st->stale && st->tree) return true;
    edited_tree(st);
    if (!st->parser) {
        st->parser = ts_parser_new();
        if (!st->parser || !ts_parser_set_language(st->parser, st->language->grammar)) return false;
    }
    Deadline deadline{now_us() + limit_us, stop_for_keys};
    TSParseOptions options{&deadline, past_deadline};
    TSTree* fresh = ts_parser_parse_with_options(st->parser, st->tree, input_of(bp), options);
    if (!fresh) {
        st->pending = true; // the same call later goes on where this one stopped
        return false;
    }
    if (st->tree) ts_tree_delete(st->tree);
    if (st->preview) ts_tree_delete(st->preview);
    st->preview = nullptr;
    st->tree = fresh;
    st->stale = false;
    st->pending = false;
    ++st->generation;
    return true;
}

// The shown rows alone, parsed for the screen while the whole text is not.
void parse_preview(Buffer* bp, int64_t start, int32_t start_row, int64_t end, int32_t end_row) {
    SyntaxState* st = bp->syntax;
    if (st->preview && st->preview_from <= start && end <= st->preview_to) return;
    if (st->preview) ts_tree_delete(st->preview);
    st->preview = nullptr;
    st->preview_from = start;
    st->preview_to = end;
    ++st->generation;
    TSParser* parser = ts_parser_new();
    if (!parser) return;
    if (ts_parser_set_language(parser, st->language->grammar)) {
        TSRange range{{static_cast<uint32_t>(start_row), 0},
                      {static_cast<uint32_t>(end_row), 0},
                      static_cast<uint32_t>(start),
                      static_cast<uint32_t>(end)};
        ts_parser_set_included_ranges(parser, &range, 1);
        st->preview = ts_parser_parse(parser, nullptr, input_of(bp));
    }
    ts_parser_delete(parser);
}

struct ShownLine {
    const Line* line;
    int64_t start;
};

std::string node_text(Buffer* bp, TSNode node) {
    SyntaxState* st = bp->syntax;
    TSPoint from = ts_node_start_point(node), to = ts_node_end_point(node);
    std::string text;
    for (uint32_t row = from.row; row <= to.row && text.size() < 1024; ++row) {
        const Line* lp = line_at_row(st, bp, static_cast<int32_t>(row));
        if (lp == bp->header_line) break;
        uint32_t a = row == from.row ? from.column : 0;
        uint32_t b = row == to.row ? to.column : static_cast<uint32_t>(lp->used()) + 1;
        for (uint32_t c = a; c < b && text.size() < 1024; ++c)
            text += c < static_cast<uint32_t>(lp->used()) ? lp->text()[c] : '\n';
    }
    return text;
}

const TSNode* capture_node(const TSQueryMatch& m, uint32_t id) {
    for (uint16_t i = 0; i < m.capture_count; ++i)
        if (m.captures[i].index == id) return &m.captures[i].node;
    return nullptr;
}

bool predicates_hold(Buffer* bp, const Language* lang, const TSQueryMatch& m) {
    for (const Predicate& p : lang->predicates[m.pattern_index]) {
        const TSNode* node = capture_node(m, p.capture);
        if (!node) continue;
        std::string text = node_text(bp, *node);
        bool holds;
        if (p.kind == Predicate::match) {
            holds = p.regex && std::regex_search(text, *p.regex);
        } else if (p.other_capture >= 0) {
            const TSNode* other = capture_node(m, static_cast<uint32_t>(p.other_capture));
            holds = other && node_text(bp, *other) == text;
        } else {
            holds = std::find(p.values.begin(), p.values.end(), text) != p.values.end();
            if (p.kind == Predicate::eq) holds = !p.values.empty() && text == p.values[0];
        }
        if (holds == p.negate) return false;
    }
    return true;
}

struct Paint {
    uint32_t start, end;
    uint32_t pattern;
    uint8_t colour;
};

// Colours the shown lines from the tree: inner nodes over outer ones, and
// for the same text the later pattern of the query over the earlier.
void colour_lines(Buffer* bp, TSTree* tree, const std::vector<ShownLine>& shown,
                  std::vector<std::vector<uint8_t>>& out) {
    SyntaxState* st = bp->syntax;
    const Language* lang = st->language;
    out.assign(shown.size(), {});
    for (size_t i = 0; i < shown.size(); ++i)
        out[i].assign(static_cast<size_t>(shown[i].line->used()), NO_SYNTAX_COLOUR);
    if (shown.empty() || !tree) return;
    const int64_t from = shown.front().start;
    const int64_t to = shown.back().start + shown.back().line->used() + 1;
    refresh_capture_colours(lang);
    TSQueryCursor* cursor = ts_query_cursor_new();
    ts_query_cursor_set_byte_range(cursor, static_cast<uint32_t>(from), static_cast<uint32_t>(to));
    ts_query_cursor_exec(cursor, lang->query, ts_tree_root_node(tree));
    std::vector<Paint> paints;
    TSQueryMatch m;
    while (ts_query_cursor_next_match(cursor, &m)) {
        if (!predicates_hold(bp, lang, m)) continue;
        for (uint16_t i = 0; i < m.capture_count; ++i) {
            const TSNode& n = m.captures[i].node;
            paints.push_back({ts_node_start_byte(n), ts_node_end_byte(n), m.pattern_index,
                              lang->capture_colours[m.captures[i].index]});
        }
    }
    ts_query_cursor_delete(cursor);
    std::sort(paints.begin(), paints.end(), [](const Paint& a, const Paint& b) {
        if (a.start != b.start) return a.start < b.start;
        if (a.end != b.end) return a.end > b.end;
        return a.pattern < b.pattern;
    });
    for (const Paint& p : paints) {
        // The first shown line the paint reaches.
        auto it = std::upper_bound(shown.begin(), shown.end(), static_cast<int64_t>(p.start),
                                   [](int64_t b, const ShownLine& s) { return b < s.start; });
        size_t k = it == shown.begin() ? 0 : static_cast<size_t>(it - shown.begin() - 1);
        for (; k < shown.size() && shown[k].start < p.end; ++k) {
            int64_t a = std::max<int64_t>(p.start, shown[k].start) - shown[k].start;
            int64_t b =
                std::min<int64_t>(p.end, shown[k].start + shown[k].line->used()) - shown[k].start;
            if (a < b) std::fill(out[k].begin() + a, out[k].begin() + b, p.colour);
        }
    }
    (void)st;
}

void tell_refusal(SyntaxState* st) {
    if (st->told) return;
    st->told = true;
    say(std::string("[Not highlighted: ") + st->refused + "]");
}

SyntaxState* state_of(Buffer* bp) {
    if (!bp->syntax) bp->syntax = new SyntaxState;
    return bp->syntax;
}

// Looks at the file name and "#!" line again when they may have changed.
void settle_type(Buffer* bp, SyntaxState* st) {
    if (!st->forced && (st->detect || st->detected_name != bp->file_name)) {
        std::string type = detect_file_type(bp->file_name, first_line_text(bp));
        st->detected_name = bp->file_name;
        st->detect = false;
        if (type != st->type) {
            st->type = type;
            st->language = nullptr;
            drop_trees(st);
        }
    }
    if (!st->type.empty() && !st->language) {
        st->language = language_for(st->type);
        if (!st->language) tell_missing(st->type);
    }
}

void on_edit(Buffer* bp, const Line* lp, int32_t offset, TextEdit kind, int32_t bytes) {
    SyntaxState* st = bp->syntax;
    if (!st->forced && lp == bp->first_line()) st->detect = true;
    if (!st->measured || st->refused) return;
    Place at = locate_line(st, bp, lp);
    const uint32_t b = static_cast<uint32_t>(at.byte + offset);
    const uint32_t row = static_cast<uint32_t>(at.row), col = static_cast<uint32_t>(offset);
    TSInputEdit e{b, b, b, {row, col}, {row, col}, {row, col}};
    switch (kind) {
    case TextEdit::insert:
        if (lp == bp->header_line) {
            e.new_end_byte = b + static_cast<uint32_t>(bytes) + 1;
            e.new_end_point = {row + 1, 0};
        } else {
            e.new_end_byte = b + static_cast<uint32_t>(bytes);
            e.new_end_point = {row, col + static_cast<uint32_t>(bytes)};
            if (lp->used() + bytes > SYNTAX_MAX_LINE) st->refused = "a line over 100000 bytes";
        }
        break;
    case TextEdit::remove:
        e.old_end_byte = b + static_cast<uint32_t>(bytes);
        e.old_end_point = {row, col + static_cast<uint32_t>(bytes)};
        break;
    case TextEdit::split:
        e.new_end_byte = b + 1;
        e.new_end_point = {row + 1, 0};
        break;
    case TextEdit::join:
        e.old_end_byte = b + 1;
        e.old_end_point = {row + 1, 0};
        if (lp->next() != bp->header_line && lp->used() + lp->next()->used() > SYNTAX_MAX_LINE)
            st->refused = "a line over 100000 bytes";
        break;
    }
    note_edit_geometry(st, bp, lp, offset, static_cast<int>(kind), bytes, at);
    if (st->bytes > SYNTAX_MAX_BYTES) st->refused = "file over 16 MB";
    if (st->tree) {
        queue_edit(st, {e.start_byte, e.old_end_byte, e.new_end_byte, e.start_point.row,
                        e.start_point.column, e.old_end_point.row, e.old_end_point.column,
                        e.new_end_point.row, e.new_end_point.column});
        // Edits to a buffer no window shows are not kept without end.
        if (st->edits.size() >= MAX_QUEUED_EDITS) edited_tree(st);
    }
    if (st->preview) {
        ts_tree_delete(st->preview);
        st->preview = nullptr;
        ++st->generation;
    }
    // A parse that was under way read the text before this edit.
    if (st->pending) ts_parser_reset(st->parser);
    st->pending = false;
    st->stale = true;
    if (st->refused) drop_trees(st);
    // Until the tree is parsed again, the edited line's colours move with
    // its text and every other line keeps its own.
    follow_edit(st, bp, lp, offset, static_cast<int>(kind), bytes);
}

void on_rebuilt(Buffer* bp) {
    SyntaxState* st = bp->syntax;
    drop_trees(st);
    st->measured = false;
    st->refused = nullptr;
    st->told = false;
    st->detect = true;
    forget_places(st, bp);
    forget_colours(st);
}

void on_freed(Buffer* bp) {
    free_state(bp->syntax);
    bp->syntax = nullptr;
}

const bool registered = [] {
    text_listener.edit = on_edit;
    text_listener.rebuilt = on_rebuilt;
    text_listener.freed = on_freed;
    return true;
}();

// The buffer's state when it is to be highlighted now, else nullptr.
SyntaxState* highlighted(Buffer* bp) {
    if (!syntax_enabled()) return nullptr;
    SyntaxState* st = state_of(bp);
    settle_type(bp, st);
    if (!st->language) return nullptr;
    if (!st->measured) measure_text(st, bp);
    if (st->refused) {
        tell_refusal(st);
        return nullptr;
    }
    return st;
}

#endif

} // namespace

bool syntax_enabled() {
    return syntax_settings.set ? syntax_settings.on
                               : syntax_screen.has_colours && syntax_screen.has_colours();
}

int set_syntax_enabled(bool on) {
    if (on != syntax_enabled()) mark_all_windows(UPD_HARD);
    syntax_settings.set = true;
    syntax_settings.on = on;
    return TRUE;
}

std::string buffer_file_type(Buffer* bp) {
#if QUORVEX_HAVE_SYNTAX
    SyntaxState* st = state_of(bp);
    if (!st->forced && (st->detect || st->detected_name != bp->file_name)) {
        st->type = detect_file_type(bp->file_name, first_line_text(bp));
        st->detected_name = bp->file_name;
        st->detect = false;
        st->language = nullptr;
        drop_trees(st);
    }
    return st->type;
#else
    return detect_file_type(bp->file_name, first_line_text(bp));
#endif
}

int set_buffer_file_type(Buffer* bp, const std::string& name) {
    if (!name.empty() && !known_file_type(name)) {
        say("%No such file type: " + name);
        return FALSE;
    }
#if QUORVEX_HAVE_SYNTAX
    SyntaxState* st = state_of(bp);
    st->forced = true;
    if (name != st->type) {
        st->type = name;
        st->language = nullptr;
        drop_trees(st);
    }
    mark_buffer_windows(bp, UPD_HARD);
#else
    (void)bp;
#endif
    return TRUE;
}

#if QUORVEX_HAVE_SYNTAX
namespace {

// TRUE when the buffer's colours changed since wp last drew them.
bool window_behind(SyntaxState* st, const Window* wp) {
    for (auto& [w, count] : st->drawn)
        if (w == wp) return std::exchange(count, st->recolours) != st->recolours;
    if (st->drawn.size() >= 16) st->drawn.clear(); // windows that went
    st->drawn.push_back({wp, st->recolours});
    return false; // a window new to the buffer draws all its rows
}

// Brings the parse and the colours of wp's rows up to date; TRUE when rows
// other than the point's changed colour.
bool refresh_colours(Window* wp, Buffer* bp, SyntaxState* st) {
    if (st->stale && !st->pending) {
        // A first parse of more than a small file cannot end in time: the
        // first screen shows a parse of its rows alone. A reparse after
        // edits waits for the idle time.
        if (!st->tree && st->bytes <= FIRST_PARSE_MAX_BYTES)
            parse(bp, PARSE_LIMIT_US);
        else
            st->pending = true;
    }
    const bool fresh =
        st->colours_generation == st->generation && st->colours_theme == theme_generation();
    const int rows = syntax_screen.text_rows ? syntax_screen.text_rows(wp) : 0;
    // The same tree, and every shown line has its colours: nothing to ask.
    if (fresh && rows_covered(st, wp->top_line, rows)) return false;
    // The shown lines and where they start.
    std::vector<ShownLine> shown;
    Place p = locate_line(st, bp, wp->top_line);
    const int32_t top_row = p.row;
    for (const Line* lp = wp->top_line;
         lp != bp->header_line && static_cast<int>(shown.size()) < rows; lp = lp->next()) {
        shown.push_back({lp, p.byte});
        p.byte += lp->used() + 1;
    }
    TSTree* tree = edited_tree(st);
    if (!tree && !shown.empty()) {
        parse_preview(bp, shown.front().start, top_row,
                      shown.back().start + shown.back().line->used() + 1,
                      top_row + static_cast<int32_t>(shown.size()));
        tree = st->preview;
    }
    if (fresh) {
        // The same tree: only lines not coloured yet are queried (scrolled
        // into view, or shown in another window on the buffer when the
        // colours changed), and drawn again.
        std::erase_if(shown, [&](const ShownLine& s) { return st->colours.count(s.line) > 0; });
        note_covered(st, wp->top_line, rows);
        if (shown.empty()) return false;
    }
    std::vector<std::vector<uint8_t>> colours;
    colour_lines(bp, tree, shown, colours);
    // After a change, lines other than the point's whose colours changed
    // (a comment opened above them) must be drawn again.
    std::unordered_map<const Line*, std::vector<uint8_t>> old;
    if (!fresh) {
        old = std::exchange(st->colours, {});
        ++st->colours_epoch;
        note_covered(st, wp->top_line, rows);
    }
    bool others_changed = fresh;
    const bool all_rows = std::exchange(st->recheck, false);
    for (size_t i = 0; i < shown.size(); ++i) {
        const Line* lp = shown[i].line;
        if (!fresh && (all_rows || lp != wp->dot.line)) {
            auto it = old.find(lp);
            if (it == old.end() || it->second != colours[i]) others_changed = true;
        }
        st->colours[lp] = std::move(colours[i]);
    }
    st->colours_generation = st->generation;
    st->colours_theme = theme_generation();
    if (others_changed && !fresh) ++st->recolours;
    return others_changed;
}

} // namespace
#endif

bool syntax_refresh(Window* wp) {
#if QUORVEX_HAVE_SYNTAX
    Buffer* bp = wp->buffer;
    if (bp->syntax) settle_moved(bp->syntax);
    SyntaxState* st = highlighted(bp);
    if (!st) {
        if (bp->syntax && !bp->syntax->colours.empty()) {
            forget_colours(bp->syntax);
            return true;
        }
        return false;
    }
    const bool changed = refresh_colours(wp, bp, st);
    return window_behind(st, wp) || changed;
#else
    if (syntax_enabled() && !syntax_settings.told_missing) {
        std::string type = buffer_file_type(wp->buffer);
        if (!type.empty()) tell_missing(type);
    }
    return false;
#endif
}

const uint8_t* syntax_line_colours(const Window* wp, const Line* lp) {
    const SyntaxState* st = wp->buffer->syntax;
    if (!st || !syntax_enabled()) return nullptr;
    auto it = st->colours.find(lp);
    if (it == st->colours.end() || it->second.size() != static_cast<size_t>(lp->used()))
        return nullptr;
    return it->second.data();
}

void prepare_highlighting(const std::string& file_name) {
    if (syntax_enabled()) prepare_language(detect_file_type(file_name, ""));
}

bool syntax_idle_work() {
#if QUORVEX_HAVE_SYNTAX
    if (!syntax_enabled()) return false;
    bool finished = false;
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next) {
        SyntaxState* st = bp->syntax;
        if (!st || !st->pending || !st->language || st->refused) continue;
        while (st->pending && !key_waiting()) parse(bp, IDLE_SLICE_US, true);
        if (!st->pending) {
            // The next redisplay compares the new colours with the shown
            // ones and renders the window only when they differ.
            st->recheck = true;
            mark_buffer_windows(bp, UPD_MOVE);
            finished = true;
        }
    }
    return finished;
#else
    return false;
#endif
}
