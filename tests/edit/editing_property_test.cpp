// Random editing sessions: after every command each window's point and
// marks must lie on lines of its buffer within the line, and undoing the
// whole log must give back the text the session started from.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "command/command_decls.hpp"
#include "core/invariants.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Positions checked against the visible ring of the window's buffer.
std::string positions_fault() {
    std::string why;
    // A later fault overwrites an earlier one, so the text returned describes the last fault
    // found.
    for_each_window([&](Window* wp) {
        Buffer* bp = wp->buffer;
        auto on_ring = [&](const Line* target, int32_t offset, const char* what) {
            // A position without a line is unset, as a mark may be, and counts as valid.
            if (!target) return;
            const Line* lp = bp->header_line;
            // The walk starts at the header line and tests it too, so a position on the header,
            // past the last line, is accepted.
            do {
                if (lp == target) {
                    // An offset equal to used() is valid: it is the place after the last
                    // character.
                    if (offset < 0 || offset > lp->used())
                        why = std::string(what) + " offset out of range";
                    return;
                }
                lp = lp->next();
            } while (lp != bp->header_line);
            why = std::string(what) + " not on a line of its buffer";
        };
        on_ring(wp->dot.line, wp->dot.offset, "point");
        for (int i = 0; i < NMARKS; ++i) on_ring(wp->marks[i].line, wp->marks[i].offset, "mark");
    });
    return why;
}

// The cached line number of the buffer must be the line's true number.
std::string line_cache_fault() {
    Buffer* bp = ed.current_buffer;
    if (!bp->line_cache_line) return "";
    int32_t n = 1;
    // The cached line is compared before the header test, so a cached header line is legal and
    // takes the number after the last line, 4 in a buffer of three lines. Reaching the header
    // without a match means the cached line is no longer in the buffer.
    for (Line* lp = bp->first_line(); lp != bp->line_cache_line; lp = lp->next()) {
        if (lp == bp->header_line) return "cached line not in the buffer";
        ++n;
    }
    if (n == bp->line_cache_number) return "";
    return "cached line number " + std::to_string(bp->line_cache_number) + ", true " +
           std::to_string(n);
}

std::string random_text(std::mt19937& rng) {
    static const char alphabet[] = "abcXYZ  \t{}()#";
    std::string text;
    int lines = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < lines; ++i) {
        int length = static_cast<int>(rng() % 30);
        // The array size includes the terminating null character, so one is subtracted to keep it
        // out of the text.
        for (int k = 0; k < length; ++k) text += alphabet[rng() % (sizeof alphabet - 1)];
        if (i + 1 < lines) text += '\n';
    }
    return text;
}

// Key scripts of editing commands, motions and undo; numbers are filled in
// at random where a script has a %.
const std::vector<std::string> scripts = {
    "a",        "bc",         "RET",      "^F",        "^B",         "^N",       "^P",
    "^A",       "^E",         "M-<",      "M->",       "^D",         "^H",       "ESC % ^D",
    "ESC % ^H", "ESC - % ^D", "^K",       "ESC % ^K",  "ESC - % ^K", "ESC 0 ^K", "^Y",
    "ESC % ^Y", "M-Y",        "^T",       "M-.",       "ESC % M-.",  "^X^X",     "^W",
    "M-W",      "^X^U",       "^X^L",     "M-)",       "ESC % M-(",  "^X^D",     "^X^E",
    "^X^T",     "ESC % ^X^T", "^O",       "^J",        "^X^O",       "TAB",      "ESC % ^C",
    "^Q ^M",    "^X<",        "^X>",      "^_",        "ESC % ^_",   "ESC % ^N", "ESC % ^V",
    "M-N",      "M-P",        "ESC % ^O", "ESC 4 TAB", "ESC 0 TAB",
};

std::string with_number(std::string script, std::mt19937& rng) {
    size_t at = script.find('%');
    // Only the first % is replaced, by a number from 1 to 4: "ESC - % ^D" may become "ESC - 3 ^D".
    // Scripts without one use up no random number.
    if (at != std::string::npos) script.replace(at, 1, std::to_string(1 + rng() % 4));
    return script;
}

class RandomEditing : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomEditing, PositionsStayValidAndUndoRestoresTheText) {
    // The seed is the test parameter and everything random comes from this generator, so a failing
    // session can be repeated exactly.
    std::mt19937 rng(GetParam());
    Editor e;
    std::string original = random_text(rng);
    fill(original, 1, 0);
    if (rng() % 2) ed.current_buffer->modes |= MD_CMODE;
    std::vector<std::string> done;
    for (int step = 0; step < 700; ++step) {
        std::string script = with_number(scripts[rng() % scripts.size()], rng);
        done.push_back(script);
        e.keys(script);
        std::string why = positions_fault();
        if (why.empty()) why = line_cache_fault();
        if (why.empty()) why = check_invariants();
        // Stops at the first bad step, so the script named in the message is the one after which
        // the fault appeared.
        ASSERT_EQ(why, "") << "after step " << step << ": " << script;
    }
    // The session may end while the buffer is narrowed. It is widened first, since the text
    // compared at the end is that of the whole buffer.
    if (ed.current_buffer->flags & BF_NARROWED) e.keys("^X>");
    while (const UndoEntry* up = ed.current_buffer->undo_list) {
        // The entry is described before the undo, because the step may take it off the list and up
        // must not be read afterwards.
        std::string entry = std::to_string(up->type) + " at " + std::to_string(up->line_number) +
                            "/" + std::to_string(up->offset);
        ASSERT_EQ(undo_step(), TRUE) << "entry " << entry << " in\n" << e.text();
    }
    std::string last;
    // The size is compared before subtracting because it is unsigned: 5 - 30 would wrap round to a
    // huge index.
    for (size_t i = done.size() > 30 ? done.size() - 30 : 0; i < done.size(); ++i)
        last += done[i] + " | ";
    EXPECT_EQ(e.text(), original) << "last commands: " << last;
}

// The end of the range is excluded, so the seeds are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Editing, RandomEditing, ::testing::Range(1u, 9u));

} // namespace
