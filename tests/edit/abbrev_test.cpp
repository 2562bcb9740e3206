// Abbreviations: the table, its commands and expansion while typing.
#include <gtest/gtest.h>

#include "edit/abbrev.hpp"
#include "support/buffer_setup.hpp"

namespace {

// Checks the abbreviation table both by direct calls and by typed keys. Tests of the table compare
// names(), which keeps table order, so one comparison covers membership and sorting together.
// Tests of expansion define entries, set the mode bits of the current buffer, type a string and
// compare the whole buffer text. The table, the settings and the current buffer are shared state
// outside the tests, so each test builds its Editor before touching them, and the expected name
// lists hold only if the table starts out empty.
std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Abbreviation& a : abbrev_table()) out.push_back(a.name);
    return out;
}

TEST(Abbrev, TableStaysSortedAndRedefiningReplaces) {
    Editor e;
    // The names go in out of order. "Zed" comes out first because upper case letters have lower
    // codes than lower case ones, and "alpha" precedes "alphabet" because a prefix sorts before
    // the longer name.
    for (const char* name : {"zeta", "alpha", "mid", "Zed", "alphabet"})
        set_abbrev(name, std::string("v-") + name);
    set_abbrev("mid", "middle");
    EXPECT_EQ(names(), (std::vector<std::string>{"Zed", "alpha", "alphabet", "mid", "zeta"}));
    EXPECT_EQ(abbrev_expansion("mid"), "middle");
    EXPECT_EQ(abbrev_expansion("zeta"), "v-zeta");
    EXPECT_EQ(abbrev_expansion("MID"), ""); // case matters
    EXPECT_EQ(remove_abbrev("alpha"), TRUE);
    EXPECT_EQ(remove_abbrev("alpha"), FALSE);
    EXPECT_EQ(names(), (std::vector<std::string>{"Zed", "alphabet", "mid", "zeta"}));
    // The name is stored cut to 32 characters: defined with forty n's, it is found under
    // thirty-two.
    set_abbrev(std::string(40, 'n'), "long");
    EXPECT_EQ(abbrev_expansion(std::string(32, 'n')), "long");
}

TEST(Abbrev, AddAbbrevTakesTheArgumentAsValue) {
    Editor e;
    bind_key("FN1", add_abbrev);
    // With a numeric argument only the name is prompted for, and the number becomes the value as
    // text, here "42". Without one, as in the next script, a second reply supplies the value.
    e.keys("ESC 4 2 FN1 ans RET");
    EXPECT_EQ(abbrev_expansion("ans"), "42");
    e.keys("FN1 teh RET the RET");
    EXPECT_EQ(abbrev_expansion("teh"), "the");
    e.keys("FN1 nil RET RET"); // an empty reply is an empty value
    ASSERT_EQ(names(), (std::vector<std::string>{"ans", "nil", "teh"}));
    // An unknown name gives an empty string too, so this line proves something only because the
    // list above already contains "nil".
    EXPECT_EQ(abbrev_expansion("nil"), "");
    // Cancelling at the value prompt must leave no half-made entry, so the count stays at three.
    e.keys("FN1 gone RET ^G");
    EXPECT_EQ(names().size(), 3u);
}

TEST(Abbrev, DeleteAndKill) {
    Editor e;
    set_abbrev("one", "1");
    set_abbrev("two", "2");
    // Remembers where the log stood, so that the loop below looks only at messages this command
    // caused.
    size_t before = e.messages().size();
    EXPECT_EQ(answer(e, delete_abbrev, "nope"), FALSE);
    // Only the prompt was shown: no message of its own.
    for (size_t i = before; i < e.messages().size(); ++i)
        EXPECT_EQ(e.messages()[i].rfind("Abbreviation to delete: ", 0), 0u) << e.messages()[i];
    EXPECT_EQ(answer(e, delete_abbrev, "one"), TRUE);
    EXPECT_EQ(names(), (std::vector<std::string>{"two"}));
    EXPECT_EQ(kill_abbrevs(FALSE, 1), TRUE);
    EXPECT_TRUE(abbrev_table().empty());
}

TEST(Abbrev, DescribeListsInNameOrder) {
    Editor e;
    set_abbrev("zeta", "last");
    set_abbrev("alpha", "first");
    set_abbrev("mid", std::string(200, 'v'));
    // The name is exactly 20 characters, the width of the name column, so its value "x" follows
    // without any space.
    set_abbrev("a-name-of-twenty-two", "x");
    EXPECT_EQ(describe_abbrevs(FALSE, 1), TRUE);
    // "mid" is padded to 20 columns and 107 of the 200 v's follow: a listing line is cut at 127
    // characters.
    std::string mid_line = "mid" + std::string(17, ' ') + std::string(107, 'v');
    EXPECT_EQ(e.list_text("Abbreviation list"),
              "a-name-of-twenty-twox\nalpha               first\n" + mid_line +
                  "\nzeta                last");
    Buffer* list = find_buffer("Abbreviation list", false, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->flags & BF_INVISIBLE);
    // A second listing replaces the first.
    kill_abbrevs(FALSE, 1);
    // An empty table is not an error: the command succeeds and leaves an empty listing.
    EXPECT_EQ(describe_abbrevs(FALSE, 1), TRUE);
    EXPECT_EQ(e.list_text("Abbreviation list"), "");
}

TEST(Abbrev, DefineReadsPairsAndIgnoresAnOddLastLine) {
    Editor e;
    Buffer* defs = find_buffer("defs", true, 0);
    // Lines are read in twos, a name and then its value: "one" gets "uno", while "stray" has no
    // value line after it and defines nothing.
    for (const char* line : {"one", "uno", "stray"}) buffer_append_line(defs, line);
    EXPECT_EQ(answer(e, define_abbrevs, "defs"), TRUE);
    EXPECT_EQ(names(), (std::vector<std::string>{"one"}));
    EXPECT_EQ(abbrev_expansion("one"), "uno");
    // The reply is queued before the call because the command reads it from the terminal while it
    // runs. An unknown buffer gives ABORT, not FALSE.
    e.terminal().feed("no-such-buffer\r");
    EXPECT_EQ(define_abbrevs(FALSE, 1), ABORT);
}

// insert-abbrevs writes what define-abbrevs reads back, long values included.
TEST(Abbrev, InsertedTableReadsBack) {
    Editor e;
    std::string long_value(60, 'w');
    set_abbrev("b", "bee");
    set_abbrev("a", long_value);
    EXPECT_EQ(insert_abbrevs(FALSE, 1), TRUE);
    // Each entry takes two lines, in table order, so "a" comes first although "b" was defined
    // first.
    EXPECT_EQ(e.text(), "a\n" + long_value + "\nb\nbee");
    // Inserting the table does not mark the buffer as changed.
    EXPECT_FALSE(ed.current_buffer->is_changed());
    // With the table emptied, whatever is found afterwards must have come from the buffer text.
    kill_abbrevs(FALSE, 1);
    EXPECT_EQ(answer(e, define_abbrevs, "main"), TRUE);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(abbrev_expansion("a"), long_value);
    EXPECT_EQ(abbrev_expansion("b"), "bee");
}

struct TypingCase {
    uint32_t modes;
    bool abquick;
    const char* typed;
    const char* result;
};
// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of
// TypingCase. PrintToString escapes control characters, which keeps a typed \x06 readable in a
// failure.
void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << "modes " << c.modes << (c.abquick ? " quick " : " ")
        << ::testing::PrintToString(std::string(c.typed));
}

class AbbrevTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(AbbrevTyping, ExpandsTheWordJustTyped) {
    Editor e;
    const TypingCase& c = GetParam();
    set_abbrev("teh", "the");
    set_abbrev("ad", "and done");
    // Assigned rather than or-ed in, so that the rows with modes 0 really run with abbreviations
    // off.
    ed.current_buffer->modes = c.modes;
    settings.abquick = c.abquick;
    e.type(c.typed);
    EXPECT_EQ(e.text(), c.result);
}

// Without abquick a word expands only when something ends it, so "teh" alone stays. Letters and
// the underscore continue a word, hence "tehx" and "teh_" are left alone. With abquick the
// expansion comes as soon as the name is complete: "tehx" turns into "the" at the h, and the x is
// then added.
INSTANTIATE_TEST_SUITE_P(
    Abbrev, AbbrevTyping,
    ::testing::Values(TypingCase{MD_ABBREV, false, "teh ", "the "},
                      TypingCase{MD_ABBREV, false, "teh", "teh"},
                      TypingCase{MD_ABBREV, false, "(teh)", "(the)"},
                      TypingCase{MD_ABBREV, false, "teh\x06", "the"}, // a bound key expands first
                      TypingCase{MD_ABBREV, false, "tehx teh_ ", "tehx teh_ "},
                      TypingCase{MD_ABBREV, false, "ad.", "and done."},
                      TypingCase{MD_ABBREV, true, "teh", "the"},
                      TypingCase{MD_ABBREV, true, "tehx", "thex"},
                      TypingCase{0, false, "teh ", "teh "}, TypingCase{0, true, "teh", "teh"}));

TEST(Abbrev, BellAfterExpansionWhenAsked) {
    Editor e;
    set_abbrev("teh", "the");
    ed.current_buffer->modes = MD_ABBREV;
    int before = e.terminal().beeps();
    e.type("teh ");
    EXPECT_EQ(e.terminal().beeps(), before);
    settings.abbell = true;
    e.type("teh ");
    EXPECT_EQ(e.terminal().beeps(), before + 1);
    EXPECT_EQ(e.text(), "the the ");
}

TEST(Abbrev, NoExpansionInView) {
    Editor e;
    set_abbrev("teh", "the");
    ed.current_buffer->modes = MD_ABBREV;
    e.type("teh");
    ed.current_buffer->modes |= MD_VIEW;
    expand_typed_word();
    EXPECT_EQ(e.text(), "teh");
    // The typed word was kept: it expands once the buffer can change.
    ed.current_buffer->modes &= ~static_cast<uint32_t>(MD_VIEW);
    expand_typed_word();
    EXPECT_EQ(e.text(), "the");
}

// Only the word just typed is replaced, never other text.
TEST(Abbrev, NothingIsDeletedWhenThePointLeftTheWord) {
    Editor e;
    set_abbrev("teh", "the");
    ed.current_buffer->modes = MD_ABBREV;
    e.type("xy teh");
    // Offset 2 is just behind "xy", while the typed word ends at offset 6. Replacing the
    // characters before the point would now destroy other text.
    ed.current_window->dot.offset = 2;
    expand_typed_word();
    EXPECT_EQ(e.text(), "xy teh");
    EXPECT_FALSE(typed_word_is_abbrev());
}

TEST(Abbrev, ExpansionWrapsAtTheFillColumn) {
    Editor e;
    set_abbrev("lo", "lorem ipsum dolor sit");
    ed.current_buffer->modes = MD_ABBREV | MD_WRAP;
    settings.fillcol = 10;
    e.type("lo ");
    // "lorem ipsum" and "ipsum dolor" are 11 characters each, over the fill column of 10, so a
    // break falls between them. "dolor sit" has 9 and stays together, followed by the typed blank.
    EXPECT_EQ(e.text(), "lorem\nipsum\ndolor sit ");
}

} // namespace
