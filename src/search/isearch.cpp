// Incremental search: the point follows the text typed so far. Every key of
// a search run is recorded; backspace restarts the run from its start
// position and replays the keys but the last, so every earlier state comes
// back exactly as it was reached.
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "input/input.hpp"
#include "search/folded_scan.hpp"
#include "search/search.hpp"
#include "search/search_state.hpp"
#include "search/visible_matches.hpp"

namespace {

constexpr int NKEYS = 255;    // keys one search run can record
constexpr int NPATTERN = 128; // the pattern stays below this length
constexpr int ECHO_LIMIT = 64;

Window* cw() {
    return ed.current_window;
}

// Marks 10 and 11 hold the match that is shown. A step that the text at
// the point satisfies without a scan moves them too, so the whole typed
// text is shown and not only the character that started the match.
void set_shown_match(Position begin, Position end) {
    Window* wp = cw();
    wp->marks[10] = begin;
    wp->marks[11] = end;
}

// Forward, the match grows from `from` to `to`: its far end follows when it
// ended at `from`; a first character starts a match of its own.
void grow_shown_match(Position from, Position to, size_t typed) {
    Window* wp = cw();
    if (wp->marks[10].line && wp->marks[11].line == from.line &&
        wp->marks[11].offset == from.offset) {
        wp->marks[11] = to;
    } else if (typed == 1) {
        set_shown_match(from, to);
    }
}

bool is_command(const KeyBinding* kb, CommandFn fn) {
    return kb && kb->kind == KB_COMMAND && kb->command == fn;
}

std::string visible(int c) {
    if (c == '\r') return "<NL>";
    if (c < 0x20 || c == 0x7f) return std::string{'^', static_cast<char>(c ^ 0x40)};
    return std::string(1, static_cast<char>(c));
}

class SearchRun {
  public:
    explicit SearchRun(Direction dir) : entry_dir_(dir), dir_(dir) {}

    int run() {
        enable_mouse_moves(false);
        keep_matches_visible();
        int status = loop();
        limit_visible_pattern(-1);
        enable_mouse_moves(true);
        return status;
    }

  private:
    KeyCode keys_[NKEYS + 1] = {};
    int count_ = 0;
    int replay_ = -1;
    std::string saved_pattern_;
    Position start_;
    int typed_ = 0;
    bool matching_ = true;
    bool aborted_ = false; // the abort key came during a scan
    int col_ = 0;          // message column of the echo
    Direction entry_dir_, dir_;

    void echo(const std::string& text) {
        if (answering_from_macro() || !settings.discmd) return;
        // The display update between keys leaves the cursor on the point.
        move_cursor(term->last_row, col_);
        message_put_string(text);
        // A UTF-8 character comes one byte per key and is drawn once whole,
        // as wide as its glyph: the column is where the message ends now.
        col_ = disp.term_col;
        term->flush();
    }

    void start_pass() {
        if (!answering_from_macro())
            col_ = prompt_with_terminator("ISearch: ", search.pattern, binds.isterm);
        matching_ = true;
        typed_ = 0;
    }

    KeyCode get_key() {
        if (replay_ >= 0) {
            if (replay_ < count_) return keys_[replay_++];
            replay_ = -1;
        }
        if (count_ >= NKEYS) {
            message_write("? command too long");
            return binds.isterm;
        }
        if (settings.posflag) mark_all_windows(UPD_MODE);
        limit_visible_pattern(typed_);
        update_display(false);
        KeyCode c = read_key();
        if (c == binds.isterm) return c;
        const KeyBinding* kb = find_binding(c);
        if (is_command(kb, meta_prefix) || is_command(kb, ctlx_prefix)) {
            int prefix = is_command(kb, meta_prefix) ? K_META : K_CTLX;
            KeyCode next = read_key();
            c = (next & ~0xff) | to_upper_char(next & 0xff) | prefix;
        }
        keys_[count_++] = c;
        return c;
    }

    bool search_once() {
        build_skip_tables();
        int status = scan_for_match(dir_ == FORWARD ? search.plain_forward : search.plain_reverse,
                                    dir_, dir_ == FORWARD, 1);
        if (status == ABORT) aborted_ = true;
        if (status != TRUE) term->beep();
        return status == TRUE;
    }

    // After character c was added: the cheap check first, a scan only when
    // the text at the point does not go on with c.
    bool one_step(int c) {
        TextStream ts = current_stream();
        Position p = cw()->dot;
        if (c >= 0x80 && utf8_mode() && !ts.exact) return folded_step();
        if (dir_ == FORWARD) {
            if (!ts.at_end(p) && ts.chars_equal(TextStream::char_at(p), c)) {
                Position from = p;
                ts.step_forward(p);
                grow_shown_match(from, p, search.pattern.size());
                set_point(p);
                return true;
            }
            return search_once();
        }
        const Position begin = p;
        for (char ch : search.pattern) {
            int t;
            if (!ts.next_char(p, FORWARD, t) || !ts.chars_equal(static_cast<unsigned char>(ch), t))
                return search_once();
        }
        set_shown_match(begin, p);
        return true;
    }

    // Letters beyond ASCII fold as whole characters, which may differ in
    // length from the typed ones: forward, the character just completed
    // must follow the point; in reverse the whole text must lie at it.
    bool folded_step() {
        TextStream ts = current_stream();
        Position p = cw()->dot;
        const auto used = static_cast<int32_t>(search.pattern.size());
        const int32_t last = used - previous_char_length(search.pattern.data(), used);
        if (decode_utf8(search.pattern.data(), last, used).code_point < 0)
            return true; // the typed character is not complete yet
        Position end;
        if (dir_ == REVERSE) {
            if (!folded_match_at(ts, search.pattern, p, end)) return search_once();
            set_shown_match(p, end);
            return true;
        }
        if (!folded_match_at(ts, search.pattern.substr(static_cast<size_t>(last)), p, end))
            return search_once();
        grow_shown_match(p, end, static_cast<size_t>(used - last) == search.pattern.size() ? 1 : 0);
        set_point(end);
        return true;
    }

    // A search key: reuse the old pattern when nothing is typed yet.
    void search_key(Direction dir) {
        dir_ = dir;
        if (typed_ == 0) {
            if (search.pattern.empty()) return;
            typed_ = static_cast<int>(search.pattern.size());
            for (unsigned char c : search.pattern) {
                if (col_ >= ECHO_LIMIT) break;
                echo(visible(c));
            }
        }
        matching_ = search_once();
    }

    // Backspace: forget the last key and replay the others from the start.
    bool back_up() {
        if (count_ <= 1) return false;
        count_ -= 2; // this key and the one before it
        if (count_ > 0 && keys_[count_ - 1] == binds.quote_key) --count_;
        set_point(start_);
        search.pattern = saved_pattern_;
        dir_ = entry_dir_;
        build_skip_tables();
        replay_ = 0;
        return true;
    }

    // Returns -1 to go on, else the run's result.
    int add_char(int c) {
        if (typed_ + 1 >= NPATTERN) {
            message_write("? Search string too long");
            search.pattern = saved_pattern_;
            build_skip_tables();
            return FALSE;
        }
        search.pattern.resize(static_cast<size_t>(typed_));
        search.pattern += static_cast<char>(c);
        ++typed_;
        echo(visible(c));
        if (matching_)
            matching_ = one_step(c);
        else
            term->beep();
        return -1;
    }

    // The abort key, typed as a key or during a scan: back to the start.
    int abort_run() {
        set_point(start_);
        update_display(false);
        build_skip_tables();
        return FALSE;
    }

    int loop() {
        saved_pattern_ = search.pattern;
        start_ = cw()->dot;
        clear_magic_pattern();
        start_pass();
        for (;;) {
            KeyCode c = get_key();
            if (c == binds.isterm) {
                build_skip_tables();
                return TRUE;
            }
            if (c == binds.abort_key) return abort_run();
            if (c == binds.quote_key) {
                c = get_key();
            } else if (((c & ~0xff) || c == 0) && c != ctrl('I') && c != ctrl('M')) {
                const KeyBinding* kb = find_binding(c);
                if (is_command(kb, search_forward) || is_command(kb, hunt_forward) ||
                    is_command(kb, incremental_search)) {
                    search_key(FORWARD);
                    if (aborted_) return abort_run();
                    continue;
                }
                if (is_command(kb, search_reverse) || is_command(kb, hunt_backward) ||
                    is_command(kb, reverse_incremental_search)) {
                    search_key(REVERSE);
                    if (aborted_) return abort_run();
                    continue;
                }
                if (is_command(kb, delete_previous_character)) {
                    if (!back_up()) {
                        build_skip_tables();
                        return TRUE;
                    }
                    start_pass();
                    continue;
                }
                unget_key(c);
                build_skip_tables();
                return TRUE;
            }
            int status = add_char(key_to_char(c) & 0xff);
            if (aborted_) return abort_run();
            if (status >= 0) return status;
        }
    }
};

int finish(int status) {
    if (status == TRUE)
        message_erase();
    else
        message_write("[search failed]");
    return status;
}

} // namespace

int incremental_search(int, int) {
    return finish(SearchRun(FORWARD).run());
}

int reverse_incremental_search(int, int) {
    Position p = cw()->dot;
    // A match beginning at the point is not the one wanted.
    if (current_stream().step_back(p)) set_point(p);
    return finish(SearchRun(REVERSE).run());
}
