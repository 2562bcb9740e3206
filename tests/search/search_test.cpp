// The search commands and the pattern engine, as a user meets them.
#include <random>

#include "core/editor.hpp"
#include "display/window.hpp"
#include "search/search.hpp"
#include "search/search_state.hpp"
#include "support/buffer_setup.hpp"

namespace {

// Tests searching at two levels. The case table and most single tests type keys into a fresh
// Editor and check the point, the message, the match text or the marks. Two helpers go below the
// keys: all_matches walks a compiled pattern list over the current buffer, and
// check_skip_scan_against_naive compares skip_scan with std::string searches. The helpers read the
// buffer through the global editor state, so an Editor must exist and the text must be loaded
// before positions are taken. The last tests use long texts on which a careless scan would take
// far too long or miss the switch of method.
struct SearchCase {
    const char* name;
    const char* text;
    // Mode bits added to those the buffer already has, after the text is loaded and before the
    // keys are typed.
    int modes;
    const char* keys;
    int line, offset;    // point afterwards
    const char* message; // last message, nullptr: not checked
    const char* match;   // $match, nullptr: not checked
};

// gtest finds this by argument-dependent lookup and shows the case's name in a failure instead of
// the bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

// Used by TEST_P alone; the plain TESTs below share the suite name but do not derive from this
// class.
class Search : public testing::TestWithParam<SearchCase> {};

TEST_P(Search, PointMessageAndMatch) {
    const SearchCase& c = GetParam();
    Editor e;
    load_text(c.text);
    e.buffer()->modes |= c.modes;
    e.keys(c.keys);
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.offset(), c.offset);
    if (c.message) {
        EXPECT_EQ(e.message(), c.message);
    }
    if (c.match) {
        EXPECT_EQ(last_match(), c.match);
    }
}

constexpr int M = MD_MAGIC;
constexpr int X = MD_EXACT;

INSTANTIATE_TEST_SUITE_P(
    Cases, Search,
    testing::Values(
        SearchCase{"case_folds", "xx fOO", 0, "^S Foo ESC", 1, 6, nullptr, "fOO"},
        SearchCase{"exact_keeps_case", "xx fOO", X, "^S Foo ESC", 1, 0, "Not found ", nullptr},
        SearchCase{"match_at_point", "foo foo", 0, "^S foo ESC", 1, 3, nullptr, nullptr},
        SearchCase{"count_goes_to_nth", "foo foo foo", 0, "ESC 3 ^S foo ESC", 1, 11, nullptr,
                   nullptr},
        SearchCase{"count_beyond_matches", "foo foo", 0, "ESC 3 ^S foo ESC", 1, 0, "Not found ",
                   nullptr},
        SearchCase{"negative_count_reverses", "ab ab", 0, "^S ab ESC ESC - 1 ^S ESC", 1, 0, nullptr,
                   nullptr},
        SearchCase{"line_end_in_pattern", "ab\ncd", 0, "^S b RET ESC", 2, 0, nullptr, "b\r"},
        SearchCase{"match_across_line_end", "ab\ncd", M, "^S b.* ESC", 1, 2, nullptr, "b"},
        SearchCase{"magic_cr_across_lines", "ab\ncd", M, "^S b RET c ESC", 2, 1, nullptr, "b\rc"},
        SearchCase{"eol_does_not_consume", "ab\ncd", M, "^S b$ ESC", 1, 2, nullptr, "b"},
        SearchCase{"dollar_inside_is_literal", "a$b ab", M, "^S a$b ESC", 1, 3, nullptr, nullptr},
        SearchCase{"caret_inside_is_literal", "a^b", M, "^S a^b ESC", 1, 3, nullptr, nullptr},
        SearchCase{"leading_star_literal", "a *a", M, "^S *a ESC", 1, 4, nullptr, "*a"},
        SearchCase{"closure_on_last_char_only", "ababx", M, "^S ab*x ESC", 1, 5, nullptr, "abx"},
        SearchCase{"star_after_group_literal", "aa a*", M, "^S \\(a\\)* ESC", 1, 5, nullptr, "a*"},
        SearchCase{"plus_needs_one", "xb ab", M, "^S a+b ESC", 1, 5, nullptr, "ab"},
        SearchCase{"question_optional", "colour color", M, "ESC 2 ^S colou?r ESC", 1, 12, nullptr,
                   "color"},
        SearchCase{"class_trailing_dash", "x-", M, "^S [a-] ESC", 1, 2, nullptr, "-"},
        SearchCase{"class_reversed_range", "bcm-", M, "^S [z-a] ESC", 1, 4, nullptr, "-"},
        SearchCase{"class_single_range", "b-a", M, "^S [a-a] ESC", 1, 3, nullptr, "a"},
        SearchCase{"class_range", "x q7", M, "^S [0-9] ESC", 1, 4, nullptr, "7"},
        SearchCase{"class_folds_case", "xQ", M, "^S [q] ESC", 1, 2, nullptr, "Q"},
        SearchCase{"empty_class", "ab", M, "^S [] ESC", 1, 0, "%No characters in character class",
                   nullptr},
        SearchCase{"class_not_ended", "ab", M, "^S [ab ESC", 1, 0, "%Character class not ended",
                   nullptr},
        SearchCase{"class_escape_at_end", "ab", M, "^S [a\\ ESC", 1, 0,
                   "%Character class not ended", nullptr},
        SearchCase{"negated_class_stops_at_end", "ab\ncd", M, "^S c[^x]* ESC", 3, 0, nullptr,
                   "cd\r"},
        SearchCase{"word_anchors", "foobar foo", M, "^S \\<foo\\> ESC", 1, 10, nullptr, nullptr},
        SearchCase{"escaped_dot", "axb a.b", M, "^S a\\.b ESC", 1, 7, nullptr, nullptr},
        SearchCase{"too_many_groups", "ab", M,
                   "^S \\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\)\\(a\\) ESC",
                   1, 0, "Too many groups", nullptr},
        SearchCase{"group_not_ended", "ab", M, "^S \\(a ESC", 1, 0, "Group not ended", nullptr},
        SearchCase{"close_without_open", "a)", M, "^S a\\) ESC", 1, 2, nullptr, "a)"},
        SearchCase{"plain_outside_magic", "a.b axb", 0, "^S a.b ESC", 1, 3, nullptr, nullptr},
        SearchCase{"reverse_to_start", "foo foo", 0, "^E ^R foo ESC", 1, 4, nullptr, "foo"},
        SearchCase{"reverse_magic_closure", "aab b", M, "^E ^R a*b ESC", 1, 4, nullptr, "b"},
        SearchCase{"no_pattern", "ab", 0, "A-S", 1, 0, "No pattern set", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Search, CaretAnchorsOnlyAsFirstElement) {
    Editor e;
    load_text("ab\nab");
    e.buffer()->modes |= MD_MAGIC;
    e.type("\x06\x13^ab\x1b"); // ^F ^S: a key script would read "^ab" as a key name
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.offset(), 2);
}

TEST(Search, NineGroupsAndTheirTexts) {
    Editor e;
    load_text("abcdefghij");
    e.buffer()->modes |= MD_MAGIC;
    e.keys("^S \\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\) ESC");
    // Nine one-letter groups end behind the i. A group number past 9 answers "ERROR", not an empty
    // text.
    EXPECT_EQ(e.offset(), 9);
    EXPECT_EQ(match_group(0), "abcdefghi");
    EXPECT_EQ(match_group(1), "a");
    EXPECT_EQ(match_group(9), "i");
    EXPECT_EQ(match_group(10), "ERROR");
}

TEST(Search, ReverseGroupsMatchForwardGroups) {
    Editor e;
    load_text("x key=value y");
    e.buffer()->modes |= MD_MAGIC;
    // Going left from the line's end, the first place where the pattern fits ends behind "value".
    // The groups are still numbered and read in text order, so group 1 is "key" although the scan
    // meets it last.
    e.keys("^E ^R \\([a-z]+\\)=\\([a-z]*\\) ESC");
    EXPECT_EQ(match_group(0), "key=value");
    EXPECT_EQ(match_group(1), "key");
    EXPECT_EQ(match_group(2), "value");
}

TEST(Search, HuntRepeatsAndSearchPointOneWalksThroughMatches) {
    Editor e;
    load_text("foo foo foo");
    e.keys("^S foo ESC A-S");
    EXPECT_EQ(e.offset(), 7);
    e.keys("^A");
    // With 1 the point stays at the start of the match. After ^A the match at offset 0 counts, but
    // a search right after a search has to step past the match it stands on, or it would find 0
    // again; so the next ones give 4 and 8. Marks 10 and 11 hold the match's start and end, 8 and
    // 11.
    settings.searchpnt = 1;
    e.keys("A-S");
    EXPECT_EQ(e.offset(), 0);
    e.keys("A-S");
    EXPECT_EQ(e.offset(), 4);
    e.keys("A-S");
    EXPECT_EQ(e.offset(), 8);
    EXPECT_EQ(ed.current_window->marks[10].offset, 8);
    EXPECT_EQ(ed.current_window->marks[11].offset, 11);
    // An unrelated command in between: the match at the point is found again.
    e.keys("^F ^B A-S");
    EXPECT_EQ(e.offset(), 8);
}

TEST(Search, SearchPointTwoLeavesReverseMatchEnd) {
    Editor e;
    load_text("foo foo foo");
    // With 2 a reverse search leaves the point at the right end of the match, 11 for the last foo.
    // The repeat must not find that foo again and goes on to the one at 4 to 7. Mark 10 is the end
    // where the point stands, mark 11 the other one, so here 10 lies behind 11.
    settings.searchpnt = 2;
    e.keys("^E ^R foo ESC");
    EXPECT_EQ(e.offset(), 11);
    e.keys("A-R");
    EXPECT_EQ(e.offset(), 7);
    EXPECT_EQ(ed.current_window->marks[10].offset, 7);
    EXPECT_EQ(ed.current_window->marks[11].offset, 4);
}

TEST(Search, EmptyAnswerKeepsOldPatternAndAbortKeepsPoint) {
    Editor e;
    load_text("ab ab ab");
    // The first search ends at 2; the empty answer searches for "ab" again and ends at 5. After
    // the abort below, both that point and the pattern must be as they were, with "zz" dropped.
    e.keys("^S ab ESC ^S ESC");
    EXPECT_EQ(e.offset(), 5);
    EXPECT_EQ(search_pattern(), "ab");
    e.keys("^S zz ^G");
    EXPECT_EQ(e.offset(), 5);
    EXPECT_EQ(search_pattern(), "ab");
}

TEST(Search, AssigningPatternDropsCompiledPattern) {
    Editor e;
    load_text("a.b axb");
    e.buffer()->modes |= MD_MAGIC;
    // This compiles "x", which matches at 5. If that compiled form outlived the assignment below,
    // the repeat from the line's start would stop at 6 instead of 3.
    e.keys("^S x ESC");
    set_search_pattern("a.b");
    e.keys("^A A-S");
    EXPECT_EQ(e.offset(), 3); // compiled anew: "." is any character
    // A longer pattern is cut to 127 characters, not refused.
    set_search_pattern(std::string(200, 'q'));
    EXPECT_EQ(search_pattern().size(), 127u);
}

// Every match of a pattern, walking forward from the buffer start and
// backward from its end, must be the same set.
std::vector<std::pair<int, long>> all_matches(const PatternList& list, Direction dir) {
    TextStream ts = current_stream();
    Buffer* bp = ed.current_buffer;
    // A backward walk starts at the header line, which stands behind the last line's end, so
    // matches that touch the end of the text are found too.
    Position p = dir == FORWARD ? Position{bp->first_line(), 0} : Position{bp->header_line, 0};
    std::vector<std::pair<int, long>> found;
    Position begin, finish;
    MatchRecord rec;
    while (find_next_match(ts, list, dir, p, begin, finish, rec)) {
        int line = 0;
        for (Line* lp = bp->first_line(); lp != rec.start.line; lp = lp->next()) ++line;
        found.emplace_back(line * 1000 + rec.start.offset, rec.length);
        // Going on from the far end of the match keeps matches from overlapping. The pattern must
        // take at least one character, since an empty match would leave p where it is and the loop
        // would not end.
        p = finish;
    }
    if (dir == REVERSE) std::reverse(found.begin(), found.end());
    return found;
}

TEST(Search, ForwardAndReverseFindTheSameMatches) {
    // The sets can be equal only if no two candidates overlap in the text. "abab" in "ababab"
    // would be found at 0 going forward but at 2 going backward, so a new pattern or text must
    // avoid such cases.
    const char* patterns[] = {"[0-9]+",    "\\<ab\\>", "^ab",    "b$",      "a.c",
                              "\\(ab\\)c", "[^ ]+",    "ab\rab", "x[^y]*y", "abab"};
    Editor e;
    load_text("ab 12 abc abab\nab a c 345 xqqy\nb abab");
    e.buffer()->modes |= MD_MAGIC;
    for (const char* p : patterns) {
        set_search_pattern(p);
        // Compiles the pattern just set into search.magic, whose two lists are walked below; the
        // order of these calls matters.
        ASSERT_EQ(compile_magic_pattern(), TRUE) << p;
        auto fwd = all_matches(search.magic.forward, FORWARD);
        auto rev = all_matches(search.magic.reverse, REVERSE);
        // Two empty sets would agree as well, so each pattern must also match somewhere.
        EXPECT_FALSE(fwd.empty()) << p;
        EXPECT_EQ(fwd, rev) << p;
    }
}

// The skip scan against a naive search of the same stream, in both
// directions and both case modes, from random places.
void check_skip_scan_against_naive(const std::string& text, const std::string& pattern_chars,
                                   size_t max_pattern, int trials, unsigned seed) {
    Editor e;
    std::mt19937 rng(seed);
    load_text(text);
    std::string stream = text + "\n"; // the last line's end is part of the text
    for (char& c : stream)
        if (c == '\n') c = '\r';
    Buffer* bp = ed.current_buffer;
    // Maps an index in the stream to a place in the buffer. Each line gives used() + 1 entries,
    // the last for its line end, and one more entry stands for the header. For "ab\nc" the stream
    // "ab\rc\r" has 5 characters and the map 6 places: three on the first line, two on the second,
    // then the header.
    std::vector<Position> pos_of(stream.size() + 1);
    {
        size_t i = 0;
        for (Line* lp = bp->first_line(); lp != bp->header_line; lp = lp->next())
            for (int32_t o = 0; o <= lp->used(); ++o) pos_of[i++] = {lp, o};
        pos_of[i] = {bp->header_line, 0};
    }
    auto fold = [](std::string s) {
        for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return s;
    };
    for (bool exact : {false, true}) {
        TextStream ts{bp->header_line, exact};
        const std::string hay = exact ? stream : fold(stream);
        for (int trial = 0; trial < trials; ++trial) {
            std::string pat;
            for (size_t n = 1 + rng() % max_pattern; n > 0; --n)
                pat += pattern_chars[rng() % pattern_chars.size()];
            const std::string needle = exact ? pat : fold(pat);
            SkipTable fwd, rev;
            build_skip_table(fwd, pat);
            // The reverse scan reads the text from right to left, so its table is built from the
            // pattern turned round.
            build_skip_table(rev, std::string(pat.rbegin(), pat.rend()));
            size_t from = rng() % stream.size();
            Position at, after;
            size_t want = hay.find(needle, from);
            bool got = skip_scan(ts, fwd, FORWARD, pos_of[from], at, after);
            ASSERT_EQ(got, want != std::string::npos) << pat << " from " << from;
            if (got) {
                ASSERT_EQ(at, pos_of[want]) << pat << " from " << from;
            }
            // Reverse: the last occurrence ending at or before `from`.
            size_t rwant =
                from >= needle.size() ? hay.rfind(needle, from - needle.size()) : std::string::npos;
            // The length test above is needed because the sizes are unsigned: with from 2 and a
            // needle of 3 the difference would wrap to a huge number, and rfind would look through
            // the whole stream. With from 10 the match may start at 7 at the latest.
            got = skip_scan(ts, rev, REVERSE, pos_of[from], at, after);
            ASSERT_EQ(got, rwant != std::string::npos) << pat << " back from " << from;
            if (got) {
                // Scanning backward, the left end of the match is where the scan comes out, so it
                // is in after and not in at.
                ASSERT_EQ(after, pos_of[rwant]) << pat << " back from " << from;
            }
        }
    }
}

TEST(Search, SkipScanAgreesWithNaiveSearch) {
    std::mt19937 rng(7);
    const std::string alphabet = "abAB\n";
    std::string text;
    for (int i = 0; i < 400; ++i) text += alphabet[rng() % alphabet.size()];
    // The text is built with \n but the patterns use \r, since that is how a line end reads in the
    // stream; this lets patterns run across lines.
    check_skip_scan_against_naive(text, "abAB\r", 5, 300, 7);
}

// Long lines where every anchor character is common: the scan gives up
// anchors part way through a line and goes on with KMP (or memmem), and
// must neither miss nor invent a match at the switch.
TEST(Search, SkipScanAgreesOnLongLinesOfCommonCharacters) {
    std::mt19937 rng(11);
    std::string text;
    for (int line = 0; line < 3; ++line) {
        // About 39 characters in 40 are a, the rest A or b, so nearly each place looks like the
        // start of a match.
        for (int i = 0; i < 12000; ++i) text += rng() % 40 ? 'a' : "Ab"[rng() % 2];
        text += '\n';
    }
    // A long run of one letter with a single a close to its end: patterns such as "ax" have their
    // only match after 9000 characters.
    text += std::string(9000, 'x') + "ax";
    check_skip_scan_against_naive(text, "aaaAb", 6, 120, 11);
    check_skip_scan_against_naive(text, "ax", 3, 40, 12);
}

} // namespace

namespace {

TEST(Search, StartupOptionSetsPatternAndHunts) {
    Editor e(24, 80, {"-sneedle"});
    EXPECT_EQ(search_pattern(), "needle");
    // The option searches at once, while the buffer has no such text yet, hence the message. The
    // pattern stays set, and the repeat in the loaded text ends at 2 + 6 = 8.
    EXPECT_EQ(e.message(), "Not found ");
    load_text("a needle");
    e.keys("A-S");
    EXPECT_EQ(e.offset(), 8);
}

} // namespace

namespace {

TEST(Search, NestedClosuresDoNotBacktrackForever) {
    Editor e;
    load_text(std::string(400, 'a') + "\n" + std::string(400, 'a') + "c");
    e.buffer()->modes |= MD_MAGIC;
    e.keys("^S a*a*a*a*a*a*a*a*b ESC");
    EXPECT_EQ(e.message(), "Not found ");
    e.keys("^S a*a*a*a*a*a*a*a*c ESC");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.offset(), 401);
}

} // namespace

namespace {

// A leading closure over a long line: each start inside the run it took
// would fail the same way, so the scan stays linear.
TEST(Search, LeadingClosureOnLongLineStaysLinear) {
    Editor e;
    load_text(std::string(200000, 'a') + "\nb x");
    e.buffer()->modes |= MD_MAGIC;
    e.keys("^S a*x ESC");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.offset(), 3);
    ed.current_window->dot = {e.buffer()->first_line(), 0};
    e.keys("^S .+y ESC");
    EXPECT_EQ(e.message(), "Not found ");
    e.keys("^S [^b]*b ESC");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.offset(), 1);
    // The negated class also takes the line end: 200000 letters, one \r and the b make 200002.
    EXPECT_EQ(last_match().size(), 200002u);
}

} // namespace

namespace {

// Far into a text where every character of the word is common, the scan
// changes how it looks for candidates; the first match must not move.
TEST(Search, LongScanWithCommonLettersFindsFirstMatch) {
    std::string filler;
    for (int i = 0; i < 5000; ++i) filler += i % 7 ? "ab ba ab " : "AB BA\n";
    for (bool exact : {false, true}) {
        Editor e;
        load_text(filler + "x abBA abba");
        if (exact) e.buffer()->modes |= MD_EXACT;
        e.keys("^S abba ESC");
        EXPECT_EQ(e.line(), 716);
        EXPECT_EQ(e.offset(), exact ? 20 : 15) << exact;
    }
}

} // namespace

namespace {

// The folded scan for letters beyond ASCII along a long run of a letter
// that begins the pattern again and again: the match is found where it is,
// both ways, with the text's own case.
TEST(Search, FoldedScanAlongARunFindsTheMatch) {
    const std::string e_acute = "\xc3\xa9", E_ACUTE = "\xc3\x89";
    std::string run;
    for (int i = 0; i < 3000; ++i) run += e_acute;
    Editor e(24, 80, {"-i$utf8", "TRUE"});
    load_text("x" + run + E_ACUTE + E_ACUTE + "A" + run + "y");
    // Only the control keys go through encode_script; the letters are typed as raw bytes. Each
    // accented letter is two bytes, so the point is 1 for x, 6000 for the run and 2 + 2 + 1 for
    // the match.
    e.type(Editor::encode_script("^S") + e_acute + e_acute + "a\x1b");
    EXPECT_EQ(e.offset(), 1 + 6000 + 5);
    EXPECT_EQ(last_match(), E_ACUTE + E_ACUTE + "A");
    // From the end, the shorter pattern matches the second capital and the A, so the point is one
    // two-byte letter behind the run. The last search must fail, because that A is followed by
    // another accented letter and not by y.
    e.type(Editor::encode_script("M->") + Editor::encode_script("^R") + e_acute + "a\x1b");
    EXPECT_EQ(e.offset(), 1 + 6000 + 2);
    e.type(Editor::encode_script("^S") + e_acute + "ay\x1b");
    EXPECT_EQ(e.message(), "Not found ");
}

} // namespace
