// Incremental search.
#include "core/editor.hpp"
#include "display/terminal.hpp"
#include "search/search.hpp"
#include "support/buffer_setup.hpp"

namespace {

struct IsearchCase {
    const char* name;
    const char* text;
    int line, offset; // start
    const char* keys;
    int end_line, end_offset;
    const char* pattern; // $search afterwards
    const char* message; // "" not checked
};

void PrintTo(const IsearchCase& c, std::ostream* os) {
    *os << c.name;
}

class Isearch : public testing::TestWithParam<IsearchCase> {};

TEST_P(Isearch, PointPatternAndMessage) {
    const IsearchCase& c = GetParam();
    Editor e;
    set_search_pattern("fo");
    load_text(c.text, c.line, c.offset);
    e.keys(c.keys);
    EXPECT_EQ(e.line(), c.end_line);
    EXPECT_EQ(e.offset(), c.end_offset);
    EXPECT_EQ(search_pattern(), c.pattern);
    if (*c.message) {
        EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_TRUE(mouse_moves_enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Isearch,
    testing::Values(
        // "fo" is the pattern before each search run.
        IsearchCase{"letters_follow", "xfoo foo", 1, 0, "^XS f o o ESC", 1, 4, "foo", ""},
        IsearchCase{"backspace_replays", "fa fob", 1, 0, "^XS f o BS ESC", 1, 1, "f", ""},
        IsearchCase{"backspace_back_to_search", "xfoo fob", 1, 0, "^XS f o b BS ESC", 1, 3, "fo",
                    ""},
        IsearchCase{"backspace_at_once_ends", "abc", 1, 1, "^XS BS", 1, 1, "fo", ""},
        IsearchCase{"search_key_reuses_pattern", "fo x fo", 1, 1, "^XS ^S ESC", 1, 7, "fo", ""},
        IsearchCase{"search_key_twice", "fo fo fo", 1, 0, "^XS ^XS ^XS ESC", 1, 5, "fo", ""},
        IsearchCase{"reverse_key_turns_back", "abc abc abc", 1, 0, "^XS a b c ^S ^R ESC", 1, 4,
                    "abc", ""},
        // The key that ends the run is carried out: ^F moves past the match.
        IsearchCase{"unrelated_key_runs", "xx foo", 1, 0, "^XS f o ^F", 1, 6, "fo", ""},
        IsearchCase{"no_match_beeps_on", "abc", 1, 0, "^XS a z ESC", 1, 1, "az", ""},
        IsearchCase{"abort_returns", "xx foo", 1, 0, "^XS f o ^G", 1, 0, "fo", "[search failed]"},
        IsearchCase{"enter_is_line_end", "ab\ncd", 1, 0, "^XS b RET ESC", 2, 0, "b\r", ""},
        IsearchCase{"quote_takes_literal",
                    "a\x13"
                    "b",
                    1, 0, "^XS ^Q ^S b ESC", 1, 3,
                    "\x13"
                    "b",
                    ""},
        IsearchCase{"reverse_skips_point", "ab ab", 1, 3, "^XR a b ESC", 1, 0, "ab", ""},
        IsearchCase{"reverse_one_step_stays", "abc", 1, 3, "^XR a b c ESC", 1, 0, "abc", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The shown match (marks 10 and 11) covers all that was typed, also when
// the text at the point went on with each key and no scan was made.
TEST(Isearch, ShownMatchCoversTheWholeTypedText) {
    struct Case {
        const char* keys;
        int32_t offset; // the point starts here, on "x ret ret"
        int32_t begin, end;
    } cases[] = {
        {"^XS r e t ESC", 0, 2, 5},
        {"^XS r e t ESC", 2, 2, 5}, // the first key too needs no scan
        {"^XS r e t ^S ESC", 0, 6, 9},
        {"^XR r e t ESC", 9, 6, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " from " + std::to_string(c.offset));
        Editor e;
        load_text("x ret ret", 1, c.offset);
        e.keys(c.keys);
        const Window* wp = ed.current_window;
        ASSERT_NE(wp->marks[10].line, nullptr);
        EXPECT_EQ(wp->marks[10].line, wp->marks[11].line);
        EXPECT_EQ(wp->marks[10].offset, c.begin);
        EXPECT_EQ(wp->marks[11].offset, c.end);
    }
}

TEST(Isearch, TooLongPatternRestoresOld) {
    Editor e;
    set_search_pattern("old");
    load_text(std::string(200, 'a'));
    e.keys("^XS " + std::string(128, 'a'));
    EXPECT_EQ(e.message(), "[search failed]");
    EXPECT_EQ(search_pattern(), "old");
    bool warned = false;
    for (const std::string& m : e.messages()) warned |= m == "? Search string too long";
    EXPECT_TRUE(warned);
}

TEST(Isearch, TooManyKeysEndsTheRun) {
    Editor e;
    load_text("ab");
    // One character and 254 search keys fill the record of 255 keys.
    std::string keys = "^XS a";
    for (int i = 0; i < 254; ++i) keys += " A-S";
    keys += " b";
    e.keys(keys);
    bool warned = false;
    for (const std::string& m : e.messages()) warned |= m == "? command too long";
    EXPECT_TRUE(warned);
    EXPECT_EQ(e.text(), "abb"); // the run ended, so "b" was typed into the text
}

} // namespace
