// The monkey: a fresh editor fed random keys, weighted towards the bound
// commands, with the structural invariants checked after every key. A short
// run is part of the suite; QUORVEX_MONKEY_KEYS=1000000 runs a long one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/invariants.hpp"
#include "input/bindings.hpp"
#include "input/commands.hpp"
#include "input/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Commands that would leave the editor, run programs or wait on the real
// world are not offered to the monkey.
const std::set<std::string> excluded = {
    "exit-vexil", "quick-exit", "i-shell", "shell-command", "execute-program",
    "pipe-command", "filter-buffer", "help", "set-encryption-key",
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

std::string random_key(std::mt19937& rng, const std::vector<KeyCode>& bound) {
    std::uniform_int_distribution<int> kind(0, 99);
    int k = kind(rng);
    if (k < 45) { // printable text, sometimes with braces and tabs
        static const char alphabet[] = "abcdefghij klmnop{}()#\t xyz.,;";
        std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
        return std::string(1, alphabet[pick(rng)]);
    }
    if (k < 50) return "\r";
    if (k < 53) return "\x07"; // abort whatever is pending
    if (k < 56) { // a numeric argument
        std::uniform_int_distribution<int> n(-3, 12);
        return "\x1b" + std::to_string(n(rng));
    }
    if (k < 60) return "y";
    std::uniform_int_distribution<size_t> pick(0, bound.size() - 1);
    KeyCode key = bound[pick(rng)];
    std::string bytes;
    if (key & K_CTLX) bytes += '\x18';
    if (key & K_META) bytes += '\x1b';
    return bytes + Editor::encode(key & ~(K_CTLX | K_META));
}

TEST(Monkey, RandomKeysKeepEveryInvariant) {
    long total = 4000;
    if (const char* n = std::getenv("QUORVEX_MONKEY_KEYS")) total = std::atol(n);
    unsigned seed = 12345;
    if (const char* s = std::getenv("QUORVEX_MONKEY_SEED")) seed = static_cast<unsigned>(std::atol(s));

    TempDir dir;
    std::string old_dir = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    std::mt19937 rng(seed);
    long keys_done = 0;
    while (keys_done < total) {
        Editor e;
        std::vector<KeyCode> bound = offered_keys();
        // A fresh editor every few thousand keys keeps buffers small enough
        // for the invariant walk to stay quick.
        for (int i = 0; i < 3000 && keys_done < total; ++i, ++keys_done) {
            std::string key = random_key(rng, bound);
            e.type(key);
            if (e.exited()) break;
            std::string why = check_invariants();
            ASSERT_EQ(why, "") << "seed " << seed << ", key " << keys_done << " "
                               << testing::PrintToString(key);
        }
    }
    ASSERT_EQ(::chdir(old_dir.c_str()), 0);
    RecordProperty("keys", static_cast<int>(keys_done));
}

} // namespace
