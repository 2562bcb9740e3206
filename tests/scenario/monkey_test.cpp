// The monkey: a fresh editor fed random keys, weighted towards the bound
// commands, with random text, prompts answered at random, keyboard macros,
// command lines, narrowing, several windows and screens, and undo. The
// structural invariants are checked after every key, and at the end of each
// stretch of keys undo must replay the current buffer's whole log back to
// the text the stretch began with. A short run is part of the suite;
// QUORVEX_MONKEY_KEYS=1000000 runs a long one (QUORVEX_MONKEY_SEED picks
// another sequence).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "command/command_decls.hpp"
#include "command/commands.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/invariants.hpp"
#include "core/undo.hpp"
#include "input/bindings.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Commands that would leave the editor, run programs or wait on the real
// world are not offered to the monkey; those that take a command name or a
// command line are driven only with the safe lines below.
const std::set<std::string> excluded = {
    "exit-vexil",
    "quick-exit",
    "i-shell",
    "shell-command",
    "execute-program",
    "pipe-command",
    "filter-buffer",
    "help",
    "set-encryption-key",
    "execute-named-command",
    "execute-command-line",
    "bind-to-key",
    "macro-to-key",
};

std::vector<KeyCode> offered_keys() {
    std::vector<KeyCode> keys;
    for (int i = 0; i < binding_count(); ++i) {
        const KeyBinding& kb = binds.table[i];
        const char* name = binding_target_name(&kb);
        if (!name || excluded.count(name) || (kb.key & K_MOUSE)) continue;
        keys.push_back(kb.key);
    }
    return keys;
}

// Whole key sequences for the features a random key rarely reaches.
std::vector<std::string> scripted_sequences() {
    const char* const scripts[] = {
        "^X( abc RET ^X)",
        "^XE",
        "ESC 3 ^XE",
        "^_",
        "^_ ^_ ^_",
        "ESC 5 ^_",
        "^X< ",
        "^X>",
        "ESC < ^@ ESC > ^X<",
        "^X2",
        "^XO",
        "^X1",
        "^X0",
        "^XP",
        "A-F two RET",
        "A-F three RET",
        "A-C",
        "A-D",
        "A-F main RET",
        "A-B",
        "^XB other RET",
        "^XX",
        "^XK other RET",
        "M-^X insert-string SPC \"macro text\" RET",
        "M-^X 2 SPC newline RET",
        "M-^X !if SPC TRUE RET",
        "M-^X set SPC $fillcol SPC 20 RET",
        "M-^X set SPC %v SPC &add SPC 1 SPC 2 RET",
        "^S a RET",
        "^R b RET",
        "ESC R a RET b RET",
        "ESC ^R c RET d RET ! ",
        "^U 4 ^N",
        "ESC 4 ^X2",
    };
    std::vector<std::string> out;
    for (const char* s : scripts) out.push_back(Editor::encode_script(s));
    return out;
}

std::string random_key(std::mt19937& rng, const std::vector<KeyCode>& bound,
                       const std::vector<std::string>& sequences) {
    std::uniform_int_distribution<int> kind(0, 99);
    int k = kind(rng);
    if (k < 42) { // printable text, sometimes with braces and tabs
        static const char alphabet[] = "abcdefghij klmnop{}()#\t xyz.,;";
        std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
        return std::string(1, alphabet[pick(rng)]);
    }
    if (k < 47) return "\r";
    if (k < 50) return "\x07"; // abort whatever is pending
    if (k < 53) {              // a numeric argument
        std::uniform_int_distribution<int> n(-3, 12);
        return "\x1b" + std::to_string(n(rng));
    }
    if (k < 56) return k & 1 ? "y" : "n"; // a question answered at random
    if (k < 62) {
        std::uniform_int_distribution<size_t> pick(0, sequences.size() - 1);
        return sequences[pick(rng)];
    }
    std::uniform_int_distribution<size_t> pick(0, bound.size() - 1);
    KeyCode key = bound[pick(rng)];
    std::string bytes;
    if (key & K_CTLX) bytes += '\x18';
    if (key & K_META) bytes += '\x1b';
    return bytes + Editor::encode(key & ~(K_CTLX | K_META));
}

// Every line of the buffer, the parts hidden by narrowing included.
std::string whole_text(const Buffer* bp) {
    std::string text;
    for (const Line* lp = bp->hidden_top; lp; lp = lp->next())
        text.append(lp->text(), lp->used()) += '\n';
    for (const Line* lp = bp->first_line(); lp != bp->header_line; lp = lp->next())
        text.append(lp->text(), lp->used()) += '\n';
    for (const Line* lp = bp->hidden_bottom; lp; lp = lp->next())
        text.append(lp->text(), lp->used()) += '\n';
    return text;
}

bool buffer_exists(const Buffer* wanted) {
    for (const Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        if (bp == wanted) return true;
    return false;
}

// The start of a stretch: the current buffer's log starts empty here.
struct Stretch {
    Buffer* bp = nullptr;
    std::string text;
    uint64_t cuts = 0;
};

Stretch begin_stretch() {
    Stretch s;
    s.bp = ed.current_buffer;
    clear_undo(s.bp);
    s.text = whole_text(s.bp);
    s.cuts = undo_log_cuts;
    return s;
}

// Undoes the whole log of the stretch's buffer, if it is still current:
// every step must succeed, and a log nobody cut must lead back to the text
// the stretch began with.
std::string replay_whole_log(const Stretch& s) {
    if (!buffer_exists(s.bp) || ed.current_buffer != s.bp || !settings.undoflag) return "";
    Buffer* bp = s.bp;
    if (bp->flags & BF_NARROWED) widen_from_region(FALSE, 1);
    bp->modes &= ~MD_VIEW;
    for (int32_t left = bp->undo_count + 1; bp->undo_list && left > 0; --left)
        if (undo_step() != TRUE) return "an undo step failed: " + ed.current_buffer->name;
    if (bp->undo_list) return "the log did not run out";
    std::string why = check_invariants();
    if (!why.empty()) return why;
    if (undo_log_cuts == s.cuts && whole_text(bp) != s.text)
        return "undo did not lead back to the text before the stretch";
    return "";
}

TEST(Monkey, RandomKeysKeepEveryInvariant) {
    long total = 6000;
    if (const char* n = std::getenv("QUORVEX_MONKEY_KEYS")) total = std::atol(n);
    unsigned seed = 12345;
    if (const char* s = std::getenv("QUORVEX_MONKEY_SEED"))
        seed = static_cast<unsigned>(std::atol(s));

    TempDir dir;
    std::string old_dir = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    std::mt19937 rng(seed);
    const std::vector<std::string> sequences = scripted_sequences();
    long keys_done = 0, replays = 0;
    while (keys_done < total) {
        Editor e;
        std::vector<KeyCode> bound = offered_keys();
        // A fresh editor every few thousand keys keeps buffers small enough
        // for the invariant walk to stay quick.
        for (int i = 0; i < 3000 && keys_done < total && !e.exited();) {
            Stretch stretch = begin_stretch();
            for (int j = 0; j < 150 && i < 3000 && keys_done < total; ++j, ++i, ++keys_done) {
                std::string key = random_key(rng, bound, sequences);
                e.type(key);
                if (e.exited()) break;
                std::string why = check_invariants();
                ASSERT_EQ(why, "") << "seed " << seed << ", key " << keys_done << " "
                                   << testing::PrintToString(key);
            }
            if (e.exited()) break;
            std::string why = replay_whole_log(stretch);
            ASSERT_EQ(why, "") << "seed " << seed << ", after key " << keys_done;
            ++replays;
        }
    }
    ASSERT_EQ(::chdir(old_dir.c_str()), 0);
    RecordProperty("keys", static_cast<int>(keys_done));
    RecordProperty("replays", static_cast<int>(replays));
}

} // namespace
