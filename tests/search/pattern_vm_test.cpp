// The two MAGIC engines must agree: the backtracker and the side-by-side
// engine it hands expensive searches to find the same match, the same
// length and the same group texts, in both directions; and a search that
// does hand over (closures after closures on a long run) still keeps the
// greedy choice and the group records.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "display/headless_terminal.hpp"
#include "search/pattern.hpp"
#include "support/editor_fixture.hpp"
#include "support/line_ring.hpp"

namespace {

// Runs each pattern through find_next_match or match_list and through vm_find, and turns the
// outcomes into Found values that can be compared and printed. expect_engines_agree does this from
// each offset of each line, in both directions, first searching onward and then anchored. A fixed
// table and random patterns feed it. The last test calls find_next_match alone on runs of 6000
// characters and checks its result against written answers.
struct Found {
    bool ok = false;
    std::string text;
    // Indexed by group number from 1, so slot 0 stays empty and the extra element makes NGROUPS a
    // valid index.
    std::string groups[NGROUPS + 1];
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
    os << (f.ok ? "match '" + f.text + "'" : std::string("no match"));
    for (int g = 1; g <= NGROUPS; ++g)
        if (!f.groups[g].empty()) os << " \\" << g << "='" << f.groups[g] << "'";
    return os;
}

// Without a match the record is not read, so two failed searches compare equal whatever their
// records hold. Groups beyond the pattern's own count stay empty for the same reason.
Found describe(const TextStream& ts, bool ok, const MatchRecord& rec, int groups) {
    Found f;
    f.ok = ok;
    if (!ok) return f;
    f.text = text_from(ts, rec.start, rec.length);
    for (int g = 1; g <= groups; ++g)
        f.groups[g] = text_from(ts, rec.group_start[g], rec.group_length(g));
    return f;
}

// Every match from every place, found by both engines.
void expect_engines_agree(const std::string& text, const std::string& pattern, bool exact) {
    LineRing ring(text);
    TextStream ts{ring.header(), exact};
    CompiledPattern cp;
    ASSERT_TRUE(compile_pattern(pattern, cp)) << pattern;
    for (Direction dir : {FORWARD, REVERSE}) {
        const PatternList& list = dir == FORWARD ? cp.forward : cp.reverse;
        // Offsets run up to and including used(), so a search also starts at each line's end:
        // "aab" gives starts 0 to 3. The header itself is not a starting place.
        for (Line* lp = ring.first(); lp != ring.header(); lp = lp->next())
            for (int32_t off = 0; off <= lp->used(); ++off) {
                Position from{lp, off}, b1, f1, b2, f2;
                MatchRecord r1, r2;
                bool ok1 = find_next_match(ts, list, dir, from, b1, f1, r1);
                bool ok2 = vm_find(ts, list, 0, dir, from, false, 0, b2, f2, r2);
                ASSERT_EQ(describe(ts, ok1, r1, cp.group_count),
                          describe(ts, ok2, r2, cp.group_count))
                    << "'" << pattern << "' " << (dir == FORWARD ? "forward" : "reverse")
                    << " from offset " << off;
                // Equal texts do not prove equal places, since "ab" may occur many times; the two
                // ends settle that. They mean something only after a match.
                if (ok1) {
                    EXPECT_EQ(b1, b2) << pattern;
                    EXPECT_EQ(f1, f2) << pattern;
                }
                // Anchored at the place, as match_here runs it.
                Position p1 = from;
                long len1 = 0;
                MatchRecord a1, a2;
                // match_list moves p1 along and counts into len1, so it gets a copy of the place;
                // from must stay unchanged for the vm_find call below.
                bool anchored1 = match_list(ts, list, 0, dir, p1, len1, a1);
                Position b3, p2;
                bool anchored2 = vm_find(ts, list, 0, dir, from, true, 0, b3, p2, a2);
                ASSERT_EQ(anchored1, anchored2) << pattern << " anchored at offset " << off;
                if (anchored1) {
                    EXPECT_EQ(p1, p2) << pattern;
                    EXPECT_EQ(len1, a2.length) << pattern;
                }
            }
    }
}

TEST(PatternEngines, AgreeOnATableOfPatterns) {
    Editor e;
    const char* patterns[] = {
        "a*b",
        "a*a*b",
        "x*",
        "[ab]+c",
        "\\(a*\\)\\(a*\\)b",
        "^a.*b$",
        "\\<ab",
        "b\\>",
        "a?b?c",
        "\\(a\\(b*\\)c\\)d",
        "[^b]*b",
        ".*=",
        "a+a+",
        "\\(.*\\)=\\(.*\\)",
        "ab*c*$",
        "[^x]*x*y",
        "c\ra",
        "\\(b\\)*",
        "$",
        "^",
    };
    const std::string text = "aab abc abbc aabcd\nk=v=w cab\nxxy ab\nca abcabc";
    for (const char* p : patterns) {
        expect_engines_agree(text, p, false);
        expect_engines_agree(text, p, true);
    }
}

TEST(PatternEngines, AgreeOnRandomPatterns) {
    Editor e;
    std::mt19937 rng(19);
    const char* atoms[] = {"a",   "b", "A", ".",   "[ab]", "[^a]", "\\(",
                           "\\)", "^", "$", "\\<", "\\>",  "\r",   "ab"};
    const char* closures[] = {"", "", "*", "+", "?"};
    std::string text;
    for (int i = 0; i < 60; ++i) text += "abAB \n"[rng() % 6];
    for (int trial = 0; trial < 300; ++trial) {
        std::string p;
        for (int k = 1 + static_cast<int>(rng() % 6); k > 0; --k) {
            p += atoms[rng() % std::size(atoms)];
            p += closures[rng() % std::size(closures)];
        }
        CompiledPattern cp;
        // Atoms are drawn blindly, so a group may be opened and not closed; patterns that do not
        // compile are passed over, not counted as failures.
        if (!compile_pattern(p, cp)) continue;
        expect_engines_agree(text, p, rng() % 2);
        // A failed ASSERT in the helper returns from the helper only; without this check the loop
        // would go on and report more patterns after the first disagreement.
        if (testing::Test::HasFatalFailure()) return;
    }
}

// Long enough that backtracking runs out of budget and the search is
// finished by the other engine: the match and the groups stay the greedy
// ones the backtracker would have given.
TEST(PatternEngines, HandOverKeepsTheGreedyMatchAndGroups) {
    Editor e;
    const std::string run(6000, 'a');
    // Greedy means that the first closure takes all it can: in "\\(a*\\)a*\\(a*\\)a*b" group 1
    // gets the whole run and group 2 nothing. In the first row the long run is followed by x, so
    // each start within it fails and the match is the later "aab", with "aa" in group 1.
    struct Case {
        std::string text, pattern, match, group1, group2;
    } cases[] = {
        {run + "x aab", "\\(a*\\)\\(a*\\)a*a*b", "aab", "aa", ""},
        {run + "b", "\\(a*\\)a*\\(a*\\)a*b", run + "b", run, ""},
        {run + "=" + run + "=", "\\(.*\\)=\\(.*\\).*.*=", run + "=" + run + "=", run, run},
        {run + "\nab", "[^b]*[^b]*\\([^b]*\\)b", run + "\ra" + "b", "", ""},
    };
    for (const Case& c : cases) {
        LineRing ring(c.text);
        TextStream ts{ring.header(), false};
        CompiledPattern cp;
        ASSERT_TRUE(compile_pattern(c.pattern, cp));
        Position begin, finish;
        MatchRecord rec;
        ASSERT_TRUE(
            find_next_match(ts, cp.forward, FORWARD, Position{ring.first(), 0}, begin, finish, rec))
            << c.pattern;
        Found f = describe(ts, true, rec, cp.group_count);
        // Matched text holds a line end as \r, so an expected text is brought to that form before
        // the comparison.
        std::string want = c.match;
        for (char& ch : want)
            if (ch == '\n') ch = '\r';
        EXPECT_EQ(f.text, want) << c.pattern;
        EXPECT_EQ(f.groups[1], c.group1) << c.pattern;
        EXPECT_EQ(f.groups[2], c.group2) << c.pattern;
    }
}

} // namespace
