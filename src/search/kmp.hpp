// Knuth-Morris-Pratt over bytes compared through a folding table (the
// identity in EXACT mode, the case tables' upper case otherwise): each
// byte read is looked at a bounded number of times on average, so a scan
// is linear in the text it passes whatever the pattern ("ax" in a line of
// x's, "aaab" in a run of a's).
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "core/core.hpp"

// The byte each byte compares as: itself when case matters, else its upper
// case in the current case tables (which the macro language may change, so
// a table is made for each scan).
using FoldTable = std::array<unsigned char, 256>;

inline FoldTable make_fold_table(bool exact) {
    FoldTable t;
    for (int c = 0; c < 256; ++c)
        t[static_cast<size_t>(c)] = static_cast<unsigned char>(exact ? c : to_upper_char(c));
    return t;
}

struct Kmp {
    std::string pat; // in reading order, folded
    std::vector<int> fail;
    FoldTable folds;

    Kmp(std::string_view reading_order, const FoldTable& fold_table) : folds(fold_table) {
        for (char c : reading_order) pat += static_cast<char>(fold(static_cast<unsigned char>(c)));
        fail.assign(pat.size(), 0);
        for (size_t i = 1, k = 0; i < pat.size(); ++i) {
            while (k > 0 && pat[i] != pat[k]) k = static_cast<size_t>(fail[k - 1]);
            if (pat[i] == pat[k]) ++k;
            fail[i] = static_cast<int>(k);
        }
    }
    int fold(int c) const { return folds[static_cast<size_t>(c & 0xff)]; }
    int size() const { return static_cast<int>(pat.size()); }
    // The state after reading c in state k (k characters matched).
    int step(int k, int c) const {
        const char f = static_cast<char>(fold(c));
        if (k == size()) k = fail[static_cast<size_t>(k - 1)];
        while (k > 0 && pat[static_cast<size_t>(k)] != f) k = fail[static_cast<size_t>(k - 1)];
        return pat[static_cast<size_t>(k)] == f ? k + 1 : 0;
    }
    // First match in bytes [lo, hi) read forward: its start, or nullptr.
    const char* find(const char* lo, const char* hi) const {
        int k = 0;
        for (const char* s = lo; s < hi; ++s)
            if ((k = step(k, static_cast<unsigned char>(*s))) == size()) return s + 1 - size();
        return nullptr;
    }
    // First match in bytes [lo, hi) read backward from hi: its text-order
    // start, or nullptr.
    const char* rfind(const char* lo, const char* hi) const {
        int k = 0;
        for (const char* s = hi; s > lo;)
            if ((k = step(k, static_cast<unsigned char>(*--s))) == size()) return s;
        return nullptr;
    }
};
