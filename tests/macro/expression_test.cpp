// Tokens, conversions and the built-in functions.
#include <gtest/gtest.h>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/window.hpp"
#include "support/editor_fixture.hpp"
#include "support/macro_helpers.hpp"

namespace {

struct TokenCase {
    const char* line;
    const char* first;
    const char* second;
};

TEST(Tokens, CutsAtBlanksKeepsQuotedPartsAndEscapes) {
    // A tilde escapes the next character: ~n gives a carriage return and ~t a tab, while a tilde
    // at the end of the line is dropped. A quoted token keeps its opening quote, which marks it as
    // text for the evaluator, and loses its closing one. When no token is left the result is
    // empty.
    const TokenCase cases[] = {
        {"  abc def", "abc", "def"},
        {"\"hello world\" next", "\"hello world", "next"},
        {"a~ b c", "a b", "c"},
        {"~\"x y", "\"x", "y"},
        {"~~~t~n~q", "~\t\rq", ""},
        {"ab~", "ab", ""},
        {"\"say ~\"hi~\"\" z", "\"say \"hi\"", "z"},
        {"\t\tx\ty", "x", "y"},
    };
    for (const TokenCase& c : cases) {
        std::string line = c.line, first, second;
        // The returned position is where the next call must start.
        size_t pos = next_token(line, 0, first);
        next_token(line, pos, second);
        EXPECT_EQ(first, c.first) << c.line;
        EXPECT_EQ(second, c.second) << c.line;
    }
}

TEST(Tokens, LongTokenIsCutButFullyConsumed) {
    std::string line = std::string(300, 'x') + " tail";
    std::string token, next;
    size_t pos = next_token(line, 0, token);
    // Only 127 of the 300 characters are kept, but the position moves past all of them. Otherwise
    // the next token would be the remaining x characters instead of tail.
    EXPECT_EQ(token.size(), 127u);
    next_token(line, pos, next);
    EXPECT_EQ(next, "tail");
}

TEST(Conversions, NumbersAndTruth) {
    // Leading blanks are skipped, signs may pile up, and reading ends at the first character that
    // is not a digit. A value beyond the int range wraps, so 2147483648 becomes -2147483648.
    const std::pair<const char*, int> numbers[] = {
        {"abc", 0},
        {"12abc", 12},
        {"-+7", -7},
        {"  \t42", 42},
        {"", 0},
        {"2147483648", -2147483648},
        {"-2147483648", -2147483648},
    };
    for (auto& [text, value] : numbers) EXPECT_EQ(text_to_int(text), value) << text;
    // Written as a subtraction because 2147483648 does not fit an int, so the negated literal
    // would have a wider type.
    EXPECT_EQ(int_to_text(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(int_to_text(0), "0");
    // True is a nonzero number or a text starting with a capital T. Lower-case true is therefore
    // false, which is why &not true gives TRUE in the function table.
    for (const char* t : {"1", "-3", "T", "TRUE", "Tx"}) EXPECT_TRUE(text_to_bool(t)) << t;
    for (const char* t : {"0", "", "yes", "true", "FALSE", "F1"})
        EXPECT_FALSE(text_to_bool(t)) << t;
}

struct ExprCase {
    const char* expr;
    const char* value;
};

TEST(Functions, ResultsOfTheTable) {
    Editor e;
    // Division cuts toward zero, so -7 by 2 gives -3 with remainder -1. &mid counts from 1 and
    // holds a position outside the text to an end: 9 and -1 both give the last letter, 0 the first
    // two. &chr keeps the low eight bits, so 321 - 256 = 65 is A. Arguments may be calls
    // themselves: &add &times 2 3 &negate 1 is 6 + -1. A function that can't be evaluated yields
    // the value ERROR, while a lone directive or label fails outright.
    const ExprCase cases[] = {
        // arithmetic wraps and never traps
        {"&add 2147483647 1", "-2147483648"},
        {"&sub -2147483648 1", "2147483647"},
        {"&times 65536 65536", "0"},
        {"&divide -7 2", "-3"},
        {"&modulo -7 2", "-1"},
        {"&divide -2147483648 -1", "-2147483648"},
        {"&modulo -2147483648 -1", "0"},
        {"&abs -2147483648", "-2147483648"},
        {"&negate -2147483648", "-2147483648"},
        {"&abs -5", "5"},
        {"&divide 1 0", "ERROR"},
        {"&modulo 1 0", "ERROR"},
        {"&bnot 0", "-1"},
        {"&band 12 10", "8"},
        {"&bor 12 10", "14"},
        {"&bxor 12 10", "6"},
        // three-letter matching, any case
        {"ADD 1 2", "ADD"}, // a word, not a function
        {"&ADD 1 2", "3"},
        {"&addition 1 2", "3"},
        {"&sindexes abc c", "3"},
        {"&tim 3 4", "12"},
        {"&or 0 1", "TRUE"},
        // texts
        {"&mid abcdef 3 2", "cd"},
        {"&mid abcdef 9 2", "f"},
        {"&mid abcdef -1 2", "f"},
        {"&mid abcdef 0 2", "ab"},
        {"&mid \"\" 1 2", ""},
        {"&left abc 10", "abc"},
        {"&left abc 0", ""},
        {"&left abc -1", ""},
        {"&right abc 2", "bc"},
        {"&right abc 10", "abc"},
        {"&right abc -1", "abc"},
        {"&sindex Hello LL", "3"},
        {"&sindex Hello \"\"", "1"},
        {"&sindex \"\" \"\"", "0"},
        {"&sindex abc x", "0"},
        {"&xlate hello lo 01", "he001"},
        {"&xlate hello lo 0", "he00o"},
        {"&true 42", "TRUE"},
        {"&true 1", "FALSE"},
        {"&isnum \"  -12.5  \"", "TRUE"},
        {"&isnum 1.2.3", "FALSE"},
        {"&isnum \"\"", "TRUE"},
        {"&isnum 12a", "FALSE"},
        {"&not true", "TRUE"},
        {"&and TRUE 1", "TRUE"},
        {"&ascii A", "65"},
        {"&ascii \"\"", "0"},
        {"&chr 321", "A"},
        {"&chr 0", ""},
        {"&length \"a b\"", "3"},
        {"&reverse abc", "cba"},
        {"&trim \"  a b \t \"", "  a b"},
        {"&upper aBc", "ABC"},
        {"&lower aBc", "abc"},
        {"&sequal abc abc", "TRUE"},
        {"&sequal abc ABC", "FALSE"},
        {"&sless abc abd", "TRUE"},
        {"&sgreater b abc", "TRUE"},
        {"&sgreater ~e a", "FALSE"},
        {"&equal 007 7", "TRUE"},
        {"&less -1 0", "TRUE"},
        {"&greater -1 0", "FALSE"},
        {"&cat abc def", "abcdef"},
        {"&add &times 2 3 &negate 1", "5"},
        {"&nosuch 1", "ERROR"},
        {"&group 10", "ERROR"},
        {"&call nosuchproc", "ERROR"},
        {"&bind FN~~", "ERROR"},
        {"&bind ^F", "forward-character"},
        {"&env QUORVEX_SURELY_UNSET", ""},
        {"&exist /nonexistent/file", "FALSE"},
        {"&mkcol 3", "-1"},
        {"&mkline 99", "0"},
        {"$nosuchvar", "ERROR"},
        {"%neverset", "ERROR"},
        {"\"quoted text", "quoted text"},
        {"-12", "-12"},
        {"!if", "<failed>"},
        {"*label", "<failed>"},
        {"&add 1 !if", "ERROR"},
    };
    // All the cases share one Editor, so a case that changed its state would affect those after
    // it.
    for (const ExprCase& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
}

TEST(Functions, CatOfTwoLongTextsIsCutTo127) {
    Editor e;
    std::string a(100, 'a'), b(100, 'b');
    // All 100 of the first text fit, which leaves room for 27 of the second.
    EXPECT_EQ(eval("&cat " + a + " " + b), a + std::string(27, 'b'));
}

TEST(Functions, MessagesForUnknownFunctionAndDivisionByZero) {
    Editor e;
    eval("&frobnicate 1");
    // Matching uses three letters, but the message gives the name in full as it was typed.
    EXPECT_EQ(e.message(), "%No such function as 'frobnicate'");
    eval("&div 1 0");
    EXPECT_EQ(e.message(), "%Division by Zero is illegal");
    eval("&mkcol 20");
    EXPECT_EQ(e.message(), "No mark 20 in this window");
}

TEST(Functions, SindexHonoursExactMode) {
    Editor e;
    // The search follows the mode of the current buffer. With it set, LL no longer matches the ll
    // in Hello, though it does in the table above.
    ed.current_buffer->modes |= MD_EXACT;
    EXPECT_EQ(eval("&sindex Hello LL"), "0");
    EXPECT_EQ(eval("&sindex Hello ll"), "3");
}

TEST(Functions, RndFollowsTheMinimalStandardGenerator) {
    Editor e;
    // From seed 1 the generator gives 16807, 282475249, 1622650073.
    EXPECT_EQ(eval("&rnd 1000"), "808");
    EXPECT_EQ(var("$seed"), "16807");
    // The result is the new seed modulo the size of the argument, plus 1: 16807 gave 808, and
    // 282475249 gives 249 + 1 = 250, with the sign of -1000 ignored. The calls must keep this
    // order, since each one advances the seed.
    EXPECT_EQ(eval("&rnd -1000"), "250");
    EXPECT_EQ(eval("&rnd 1"), "1");
    EXPECT_EQ(var("$seed"), "1622650073");
    set_variable_by_name("$seed", "-5");
    // A negative seed is stored without its sign.
    EXPECT_EQ(var("$seed"), "5");
    EXPECT_EQ(eval("&rnd 0"), "0");
}

TEST(Functions, IndirectEvaluatesTheValueAgain) {
    Editor e;
    set_variable_by_name("%q", "deep");
    set_variable_by_name("%p", "%q");
    // The value of %p is the text %q, which is evaluated once more to reach deep.
    EXPECT_EQ(eval("&indirect %p"), "deep");
    // As the target of set, the indirection names the variable to change, so %q is assigned and %p
    // still holds its name.
    EXPECT_EQ(execute_command_line("set &ind %p changed"), TRUE);
    EXPECT_EQ(var("%q"), "changed");
}

TEST(Functions, CaseTablesChangedBySlowerAndSupper) {
    Editor e;
    // The escaped ~~ is a single tilde, which becomes the lower-case partner of ^. The call
    // returns empty text, and ordinary letters keep their pairs.
    EXPECT_EQ(eval("&slower ~~ ^"), "");
    EXPECT_EQ(eval("&upper ~~"), "^");
    EXPECT_EQ(eval("&upper a"), "A");
}

TEST(Tokens, BufferLinesReadOneAfterAnother) {
    Editor e;
    // The true argument creates the buffer if it is missing.
    Buffer* bp = find_buffer("data", true, 0);
    buffer_append_line(bp, "first line");
    buffer_append_line(bp, "second");
    // Every read returns one line and moves the buffer's own reading place forward, so equal
    // expressions give different results. After the last line the answer is <END>, while a missing
    // buffer is a failure.
    EXPECT_EQ(eval("#data"), "first line");
    EXPECT_EQ(eval("#data"), "second");
    EXPECT_EQ(eval("#data"), "<END>");
    EXPECT_EQ(eval("#nosuchbuffer"), "<failed>");
    // The current buffer is read from the point, which follows the read.
    buffer_append_line(ed.current_buffer, "one");
    buffer_append_line(ed.current_buffer, "two");
    ed.current_window->dot = {ed.current_buffer->first_line(), 1};
    EXPECT_EQ(eval("#main"), "ne");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(eval("#main"), "two");
    EXPECT_EQ(eval("#main"), "<END>");
}

TEST(Tokens, InteractiveArgumentPromptsEvenInAMacro) {
    Editor e;
    // The answer and its closing return are queued first, because the macro asks for them while it
    // runs.
    e.terminal().feed("typed answer\r");
    EXPECT_EQ(run_macro("set %x @\"Your name: \""), TRUE);
    EXPECT_EQ(var("%x"), "typed answer");
    EXPECT_NE(std::find(e.messages().begin(), e.messages().end(), "Your name: "),
              e.messages().end());
}

TEST(Tokens, DeeplyNestedExpressionFailsCleanly) {
    Editor e;
    std::string expr;
    for (int k = 0; k < 5000; ++k) expr += "&neg ";
    expr += "1";
    // Each &neg needs the value of the next, so 5000 of them pass the nesting limit. The whole
    // expression fails; the inner failure is not turned into the value ERROR on the way out.
    EXPECT_EQ(eval(expr), "<failed>");
    EXPECT_EQ(e.message(), "%Expression nested too deeply");
    EXPECT_EQ(eval("&neg 1"), "-1"); // the next expression is unaffected
}

TEST(Functions, EmptySecondStringRemovesTheLetterProperty) {
    Editor e;
    // The order matters, because the cases share the case tables. Taking the lower-case property
    // from a makes &upper leave it alone, yet &lower still maps A to a. Taking the upper-case
    // property from B stops &lower on it, while &upper still maps b to B.
    const ExprCase cases[] = {
        {"&slower \"a\" \"\"", ""}, {"&upper \"abc\"", "aBC"}, // a is no longer lower case
        {"&lower \"ABC\"", "abc"},                             // the other direction is untouched
        {"&supper \"B\" \"\"", ""}, {"&lower \"ABC\"", "aBc"}, {"&upper \"b\"", "B"},
        {"&slower \"\" \"x\"", ""}, // no first character: nothing changes
        {"&upper \"c\"", "C"},
    };
    for (const ExprCase& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
}

TEST(Tokens, ArgumentsKeep127CharactersQuotedOrNot) {
    Editor e;
    const std::string m127(127, 'm'), m130(130, 'm');
    // The opening quote that a quoted token carries does not count toward the 127 characters, so
    // quoted and bare arguments have the same limit.
    EXPECT_EQ(eval("&length \"" + m127 + "\""), "127");
    EXPECT_EQ(eval("&length " + m127), "127");
    EXPECT_EQ(eval("&length \"" + m130 + "\""), "127");
    execute_command_line("set %v \"" + m127 + "\"");
    EXPECT_EQ(eval("&length %v"), "127");
    TempDir dir;
    // Fills the name up to exactly 127 characters, with 1 taken off for the slash.
    std::string name = dir.path() + "/" + std::string(127 - dir.path().size() - 1, 'm');
    ASSERT_EQ(name.size(), 127u);
    buffer_append_line(ed.current_buffer, "x");
    EXPECT_EQ(execute_command_line("write-file \"" + name + "\""), TRUE);
    // Reads the file back by its full name, without the directory and slash. Had the argument lost
    // a character, the text would be in a file with a shorter name.
    EXPECT_EQ(dir.read(name.substr(dir.path().size() + 1)), "x\n");
}

} // namespace
