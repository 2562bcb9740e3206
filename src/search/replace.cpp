// replace-string and query-replace-string: the replacement text and its
// compiled form (match text and group texts in MAGIC mode), the replace
// loop with its question, and the one-step undo of the last replacement.
#include <new>

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"
#include "search/search.hpp"
#include "search/search_state.hpp"
#include "search/visible_matches.hpp"

namespace {

struct ReplaceState {
    std::string text;     // $replace
    PatternList compiled; // literal, group and match-text elements
    bool special = false; // the text holds '&' or '\'
    long inserted = 0;    // length inserted by the last replace_match
    std::string saved;    // the matched text of the last replacement, for undo
};
ReplaceState rs;
StateReset reset_replace([] { rs = ReplaceState{}; });

const char* const HELP_LINE =
    "(Y)es, (N)o, (!)Do rest, (U)ndo last, (^G)Abort, (.)Abort back, (?)Help: ";

Window* cw() {
    return ed.current_window;
}

bool use_compiled() {
    return rs.special && current_magic();
}

// The replacement as it will be inserted for the current match.
std::string expanded_replacement() {
    if (!use_compiled()) return rs.text;
    std::string out;
    for (const PatternElement& e : rs.compiled) {
        if (e.kind == PE_STRING)
            out += e.text;
        else if (e.kind == PE_MATCH_TEXT)
            out += search.group_text[0];
        else if (e.kind == PE_GROUP_TEXT)
            out += search.group_text[e.value];
    }
    return out;
}

// Appends text in visible form until the message column reaches limit,
// where a '$' marks the cut.
void append_visible(std::string& out, int& col, const std::string& text, int limit) {
    for (unsigned char c : text) {
        if (col >= limit) {
            out += '$';
            ++col;
            return;
        }
        if (c < 0x20 || c == 0x7f) {
            out += '^';
            out += static_cast<char>(c ^ 0x40);
            col += 2;
        } else {
            out += static_cast<char>(c);
            ++col;
        }
    }
}

void show_question() {
    std::string q = "Replace '";
    int col = static_cast<int>(q.size());
    append_visible(q, col, search.group_text[0], 64);
    q += "' with '";
    col += 8;
    append_visible(q, col, expanded_replacement(), 120);
    q += "'? ";
    message_write("%s", q.c_str());
}

// Reads the answer to the question: one raw character, or -1 for a key
// with flags.
int read_answer() {
    if (settings.posflag) mark_all_windows(UPD_MODE);
    update_display(true);
    int c = read_raw_key();
    if (c == 0) {
        // A key with flags (function key, mouse event) is one answer, which
        // no answer letter is: read the rest of it so its bytes are not
        // taken as further answers.
        int flags = read_raw_key();
        if (flags & 0x10) {
            read_raw_key();
            read_raw_key();
        }
        read_raw_key();
        c = -1;
    }
    message_erase();
    return c;
}

} // namespace

void clear_replacement() {
    rs.compiled.clear();
    rs.special = false;
    rs.saved.clear();
    rs.saved.shrink_to_fit();
}

int compile_replacement() {
    clear_replacement();
    try {
        std::string run;
        auto flush = [&] {
            if (run.empty()) return;
            PatternElement e;
            e.kind = PE_STRING;
            e.text = run;
            rs.compiled.push_back(std::move(e));
            run.clear();
        };
        const std::string& t = rs.text;
        for (size_t i = 0; i < t.size(); ++i) {
            char c = t[i];
            if (c == '&') {
                rs.special = true;
                flush();
                PatternElement e;
                e.kind = PE_MATCH_TEXT;
                rs.compiled.push_back(std::move(e));
            } else if (c == '\\') {
                rs.special = true;
                if (i + 1 < t.size() && t[i + 1] >= '1' && t[i + 1] <= '9') {
                    flush();
                    PatternElement e;
                    e.kind = PE_GROUP_TEXT;
                    e.value = t[++i] - '0';
                    rs.compiled.push_back(std::move(e));
                } else {
                    run += i + 1 < t.size() ? t[++i] : '\\';
                    flush();
                }
            } else {
                run += c;
            }
        }
        if (rs.special)
            flush();
        else
            rs.compiled.clear();
    } catch (const std::bad_alloc&) {
        clear_replacement();
        message_write("%%Out of memory");
        return FALSE;
    }
    return TRUE;
}

int replace_match(long length, const std::string& plain, bool compiled) {
    int status = line_delete(length, FALSE);
    if (status != TRUE) {
        message_write("%%ERROR while deleting");
        return status;
    }
    rs.inserted = 0;
    if (compiled && current_magic()) {
        for (const PatternElement& e : rs.compiled) {
            const std::string* piece = nullptr;
            if (e.kind == PE_STRING)
                piece = &e.text;
            else if (e.kind == PE_MATCH_TEXT)
                piece = &search.group_text[0];
            else if (e.kind == PE_GROUP_TEXT)
                piece = &search.group_text[e.value];
            if (!piece) continue;
            // Insert a copy: the group texts change if the insertion fails.
            std::string text = *piece;
            if ((status = line_insert_string(text)) != TRUE) return status;
            rs.inserted += static_cast<long>(text.size());
        }
        return TRUE;
    }
    status = line_insert_string(plain);
    if (status == TRUE) rs.inserted = static_cast<long>(plain.size());
    return status;
}

namespace {

struct MouseMovesOff {
    MouseMovesOff() { enable_mouse_moves(false); }
    ~MouseMovesOff() { enable_mouse_moves(true); }
};

struct ReplaceRun {
    bool query = false;
    long limit = -1; // matches to visit, -1 for all
    Position start;
    bool have_last = false; // the last replacement can be undone
    Position last;          // just after its inserted text
    long matches = 0, substitutions = 0;

    int replace_this() {
        Line* before_start = nullptr;
        if (cw()->dot.line == start.line) before_start = start.line->prev();
        long length = search.match.length;
        int status = replace_match(length, rs.text, rs.special);
        if (before_start) start = {before_start->next(), 0};
        if (status != TRUE) return status;
        ++substitutions;
        return TRUE;
    }

    // Puts back the text of the last replacement; the loop then finds that
    // match again and asks about it once more.
    int undo_last() {
        TextStream ts = current_stream();
        Position p = last;
        have_last = false;
        ts.retreat(p, rs.inserted);
        set_point(p);
        std::string restore = rs.saved;
        int status = replace_match(rs.inserted, restore, false);
        if (status != TRUE) return status;
        --substitutions;
        p = cw()->dot;
        ts.retreat(p, static_cast<long>(restore.size()));
        set_point(p);
        search.match.start = p;
        search.match.length = static_cast<long>(restore.size());
        // Both this match and the one that was asked about come again.
        matches = matches >= 2 ? matches - 2 : 0;
        return TRUE;
    }

    static bool match_reaches_end() {
        TextStream ts = current_stream();
        Position end = search.match.start;
        return !ts.advance(end, search.match.length) || ts.at_end(end);
    }

    enum Answer { REPLACE, REPLACE_AND_STOP, SKIP, UNDONE, ABORTED };

    // Asks about the match at the point until an answer decides it.
    Answer ask() {
        show_question();
        for (;;) {
            int c = read_answer();
            switch (c) {
            case 'y':
            case 'Y':
            case ' ':
                return REPLACE;
            case 'l':
            case 'L':
                return REPLACE_AND_STOP;
            case 'n':
            case 'N': {
                Position p = cw()->dot;
                current_stream().step_forward(p);
                set_point(p);
                return SKIP;
            }
            case '!':
                query = false;
                return REPLACE;
            case 'u':
            case 'U':
                if (have_last) return UNDONE;
                term->beep();
                continue;
            case '.':
                set_point(start);
                message_write("Aborted!");
                return ABORTED;
            case '?':
                message_write("%s", HELP_LINE);
                continue;
            default:
                if (char_to_key(c) == binds.abort_key) {
                    message_write("Aborted!");
                    return ABORTED;
                }
                term->beep();
                message_write("%s", HELP_LINE);
                continue;
            }
        }
    }

    int run() {
        const bool ends_in_line_end = !search.pattern.empty() && search.pattern.back() == '\r';
        bool last_on_last_line = false;
        bool reached_end = false; // the last match took the last line's end
        while ((limit < 0 || matches < limit) && !(ends_in_line_end && last_on_last_line) &&
               !reached_end) {
            if (query) record_undo(UNDO_CMND, 1, 0);
            int status = matches > 0 && abort_key_typed()
                             ? stopped_by_abort_key()
                             : scan_for_match(search_list(FORWARD), FORWARD, false, 1);
            if (status == FALSE) break;
            if (status == ABORT && query) {
                // The abort key typed ahead answers the question to come.
                message_write("Aborted!");
                return FALSE;
            }
            if (status != TRUE) return status;
            ++matches;
            last_on_last_line = cw()->dot.line->next() == ed.current_buffer->header_line;
            // A class can take the last line's end too: what replaces it
            // ends up in front of the same line end, which would match again
            // for ever.
            reached_end = match_reaches_end();
            bool stop_after = false;
            if (query) {
                Answer a = ask();
                if (a == ABORTED) return FALSE;
                if (a == SKIP) continue;
                if (a == UNDONE) {
                    reached_end = last_on_last_line = false; // the restored match comes first
                    if ((status = undo_last()) != TRUE) return status;
                    continue;
                }
                stop_after = a == REPLACE_AND_STOP;
            }
            if ((status = replace_this()) != TRUE) return status;
            if (query) {
                if (stop_after) break;
                have_last = true;
                last = cw()->dot;
                try {
                    rs.saved = search.group_text[0];
                } catch (const std::bad_alloc&) {
                    message_write("%%Out of memory");
                    return ABORT;
                }
            } else if (search.match.length == 0) {
                message_write("Empty string replaced, stopping.");
                return FALSE;
            }
        }
        message_write("%D substitutions", static_cast<int>(substitutions));
        return TRUE;
    }
};

int replace_command(bool query, int f, int n) {
    if (refuse_in_view()) return FALSE;
    if (f && n < 0) return FALSE;
    int status = read_pattern(query ? "Query replace " : "Replace ", search.pattern, true);
    if (status != TRUE) return status;
    status = read_pattern("with ", rs.text, false);
    if (status == ABORT) return ABORT;
    if (status == FALSE && !rs.text.empty()) return FALSE; // the compilation failed
    if (status == FALSE) clear_replacement();
    MouseMovesOff guard;
    if (query) keep_matches_visible();
    ReplaceRun run;
    run.query = query;
    run.limit = f ? n : -1;
    run.start = cw()->dot;
    return run.run();
}

} // namespace

int replace_string(int f, int n) {
    return replace_command(false, f, n);
}
int query_replace_string(int f, int n) {
    return replace_command(true, f, n);
}

std::string replace_pattern() {
    return rs.text;
}

void set_replace_pattern(const std::string& text) {
    rs.text = text;
    clear_replacement();
}
