// The abbreviation table and the typed word. The table is kept sorted by
// name, compared byte by byte; the typed word is the run of word characters
// typed last, at most 127 of them (the oldest is dropped).
#include "edit/abbrev.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/motion.hpp"
#include "input/input.hpp"

namespace {

inline constexpr size_t NTYPED = 127;

std::vector<Abbreviation> table;
std::string typed_word;

StateReset reset_abbrevs([] { init_abbrevs(); });

std::vector<Abbreviation>::iterator lower_bound_of(const std::string& name) {
    return std::lower_bound(table.begin(), table.end(), name,
                            [](const Abbreviation& a, const std::string& n) { return a.name < n; });
}

bool ends_with_typed_word(const Window* wp) {
    const Line* lp = wp->dot.line;
    size_t n = typed_word.size();
    if (lp == wp->buffer->header_line || static_cast<size_t>(wp->dot.offset) < n) return false;
    return lp->view().substr(static_cast<size_t>(wp->dot.offset) - n, n) == typed_word;
}

// Inserts an expansion as if typed; a CR stands for a line break as in
// every other text of the editor.
int insert_expansion(const std::string& value) {
    Buffer* bp = ed.current_buffer;
    for (char c : value) {
        if (c == ' ' && (bp->modes & MD_WRAP) && settings.fillcol > 0 &&
            current_column() > settings.fillcol)
            run_hook(hooks.wraphook);
        int status = c == '\r' ? line_newline() : line_insert(1, static_cast<unsigned char>(c));
        if (status != TRUE) return status;
    }
    return TRUE;
}

} // namespace

void init_abbrevs() {
    table = {};
    typed_word = {};
}

const std::vector<Abbreviation>& abbrev_table() {
    return table;
}

int set_abbrev(const std::string& name, const std::string& value) {
    try {
        std::string key = name.substr(0, NABBREV_NAME);
        auto at = lower_bound_of(key);
        if (at != table.end() && at->name == key)
            at->value = value;
        else
            table.insert(at, Abbreviation{key, value});
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

const std::string* find_abbrev(const std::string& name) {
    auto at = lower_bound_of(name);
    return at != table.end() && at->name == name ? &at->value : nullptr;
}

int remove_abbrev(const std::string& name) {
    auto at = lower_bound_of(name);
    if (at == table.end() || at->name != name) return FALSE;
    table.erase(at);
    return TRUE;
}

void clear_abbrevs() {
    table.clear();
}

std::string abbrev_expansion(const std::string& name) {
    const std::string* value = find_abbrev(name);
    return value ? *value : std::string();
}

void save_typed_char(int c) {
    if (!ed.current_buffer || !(ed.current_buffer->modes & MD_ABBREV)) return;
    if (typed_word.size() >= NTYPED) typed_word.erase(0, 1);
    typed_word.push_back(static_cast<char>(c));
}

bool typed_word_is_abbrev() {
    return !typed_word.empty() && find_abbrev(typed_word);
}

void expand_typed_word() {
    Buffer* bp = ed.current_buffer;
    if (!bp || !(bp->modes & MD_ABBREV) || (bp->modes & MD_VIEW)) return;
    const std::string* value = typed_word.empty() ? nullptr : find_abbrev(typed_word);
    // Only the word just typed is replaced: if the text before the point is
    // no longer that word, nothing is deleted.
    if (value && ends_with_typed_word(ed.current_window)) {
        std::string expansion = *value; // the wrap hook may redefine it
        if (line_delete(-static_cast<long>(typed_word.size()), FALSE) == TRUE) {
            insert_expansion(expansion);
            if (settings.abbell) term->beep();
        }
    }
    typed_word.clear();
}
