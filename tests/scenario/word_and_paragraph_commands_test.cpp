// Word and paragraph commands through the real keys.
#include <gtest/gtest.h>

#include <string>

#include "support/edit_cases.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Drives the word and paragraph commands by key scripts and compares what the editor holds
// afterwards. The first two tests are tables: each row gives a start text, a script, the expected
// text, the point's line and offset, and a message where one matters. The other two run sessions,
// in which a step goes on from the text, point and kill that the step before it left. Offsets
// count bytes, which matters once the text is UTF-8.
TEST(ScenarioWords, WordCommands) {
    // Rows without a leading ^A or M-< work from the end of the text: M-B in "alpha beta gamma"
    // goes from 16 back to 11. M-F stops at the start of the next word (6), end-of-word right
    // behind the current one (5). With $wchars set to abcdef, the 1 and _ of "ab1_cd" separate
    // words, so M-F lands on 4. The region count takes a line end as one character: 7 + 1 + 5 = 13
    // over 3 words gives 4.33, and a region without words shows 0.00.
    const std::vector<EditCase> cases = {
        {"alpha beta gamma", "^A ^F ^F M-F", "alpha beta gamma", 1, 6, nullptr},
        {"alpha beta gamma", "^A ^F ^F M-X end-of-word RET", "alpha beta gamma", 1, 5, nullptr},
        {"alpha beta gamma", "M-B", "alpha beta gamma", 1, 11, nullptr},
        {"alpha beta gamma", "ESC 3 M-B", "alpha beta gamma", 1, 0, nullptr},
        {"alpha beta gamma", "ESC - 1 M-F", "alpha beta gamma", 1, 11, nullptr},
        {"ab1_cd ef", "M-X set RET $wchars RET abcdef RET ^A M-F", "ab1_cd ef", 1, 4, nullptr},
        {"hELLO wORLD", "^A ESC 2 M-C", "Hello World", 1, 11, nullptr},
        {"hello world", "^A ESC 2 M-U", "HELLO WORLD", 1, 11, nullptr},
        {"HeLLo", "^A M-L", "hello", 1, 5, nullptr},
        {"hello", "^A ESC - 1 M-U", "hello", 1, 0, nullptr},
        {"foo   bar", "^A M-D", "bar", 1, 0, nullptr},
        {"foo   bar", "^A M-D M-D ^Y", "foo   bar\n", 0, 0, nullptr},
        {"foo bar\r  baz", "M-< ESC 2 M-D", "baz", 0, 0, nullptr},
        {"foo bar", "^A ESC 0 M-D", " bar", 1, 0, nullptr},
        {"foo   ", "M-^H", "", 1, 0, nullptr},
        {"one two", "ESC 2 M-^H ^Y", "one two", 1, 7, nullptr},
        {"one two", "ESC 0 M-^H", "one two", 1, 7, nullptr},
        {"one two", "M-^H M-^H ^Y", "one two", 1, 7, nullptr},
        {"one two", "M-. M-< M-^C", "one two", 1, 0, "Words 2 Chars 7 Lines 1 Avg chars/word 3.50"},
        {"one two\rthree", "M-. M-< M-^C", "one two\nthree", 1, 0,
         "Words 3 Chars 13 Lines 2 Avg chars/word 4.33"},
        {"a_b 12x", "M-. M-< M-^C", "a_b 12x", 1, 0, "Words 3 Chars 7 Lines 1 Avg chars/word 2.33"},
        {"...", "M-. M-< M-^C", "...", 1, 0, "Words 0 Chars 3 Lines 1 Avg chars/word 0.00"},
    };
    run_edit_cases("words", cases);
}

TEST(ScenarioWords, FillWrapAndKillParagraph) {
    const std::vector<EditCase> cases = {
        {"aaa bbb ccc ddd", "M-X set RET $fillcol RET 10 RET M-Q", "aaa bbb\nccc ddd", 0, 0,
         nullptr},
        {"aaa bbbbbbbbbbbbbbb ccc", "M-X set RET $fillcol RET 10 RET M-Q",
         "aaa\nbbbbbbbbbbbbbbb\nccc", 0, 0, nullptr},
        {"aaa bbb\rccc ddd\r\rnext", "M-< ^F M-X set RET $fillcol RET 20 RET M-Q",
         "aaa bbb ccc ddd\n\nnext", 1, 1, nullptr},
        {"aaa bbb ccc ddd", "^B ^B M-X set RET $fillcol RET 10 RET M-Q", "aaa bbb\nccc ddd", 2, 5,
         nullptr},
        {"aaa bbb", "M-X set RET $fillcol RET 0 RET M-Q", "aaa bbb", 1, 7, "No fill column set"},
        {"aaa bbb ccc ddd", "M-X set RET $fillcol RET 10 RET M-Q ^_", "aaa bbb ccc ddd", 0, 0,
         nullptr},
        {"aaa bbb", "^XM VIEW RET M-Q", "aaa bbb", 1, 7, "[Key illegal in VIEW mode]"},
        {"", "M-X set RET $fillcol RET 10 RET ^XM wrap RET aaa SPC bbb SPC ccc SPC ddd",
         "aaa bbb\nccc ddd", 2, 7, nullptr},
        {"", "M-X set RET $fillcol RET 10 RET ^XM wrap RET aaa SPC bbbbbbbbbbbbb RET",
         "aaa\nbbbbbbbbbbbbb\n", 3, 0, nullptr},
        {"ab cd", "M-X wrap-word RET", "ab\ncd", 2, 2, nullptr},
        {"abcd", "M-X wrap-word RET", "abcd\n", 2, 0, nullptr},
        {"one\rtwo\r\rthree\r\rfour", "M-< M-^W", "three\n\nfour", 1, 0, nullptr},
        {"one\rtwo\r\rthree\r\rfour", "M-< M-^W ^Y", "one\ntwo\n\nthree\n\nfour", 0, 0, nullptr},
        {"one\rtwo\r\rthree\r\rfour", "M-< ESC 2 M-^W ^Y", "three\n\nfour", 0, 0, nullptr},
        {"one\rtwo\r\rthree\r\rfour", "M-< ESC 0 M-^W", "one\ntwo\n\nthree\n\nfour", 1, 0, nullptr},
    };
    run_edit_cases("words", cases);
}

} // namespace

namespace {

TEST(ScenarioWords, SessionsFromLoadedText) {
    // Here the point begins at the start of the loaded text. In the kill session the first step
    // leaves "three four"; ^F M-D then takes "hree ", and the t that stays joins "four", so the
    // last kill is "tfour".
    run_sessions({
        {"a case change is undone character by character",
         {"hELLO wORLD keep"},
         {{"ESC 2 M-C", "Hello World keep"}, {"^_", "hELLO wORLD keep"}}},
        // Consecutive word kills gather in one slot; after another command
        // the next kill starts a new one.
        {"the kill rule joins consecutive kills",
         {"one two three four"},
         {{"M-D M-D", nullptr, 0, -1, nullptr, "one two "},
          {"^F M-D", nullptr, 0, -1, nullptr, "hree "},
          {"^E M-^H", "", 0, -1, nullptr, "tfour"}}},
    });
}

} // namespace

namespace {

// Letters and digits only are word characters, whatever their byte lengths.
TEST(ScenarioWords, Utf8Sessions) {
    // Expected offsets are in bytes: "caf\xc3\xa9s x" puts x at 3 + 2 + 1 + 1 = 7, and the
    // three-byte dash puts cd at 5. The literals with the dash are split because c and d are hex
    // digits and would otherwise be read as part of the \x94 escape.
    run_sessions({
        {"end of word stops before a stray byte",
         utf8_text("a\xff b"),
         {{"M-X end-of-word RET", nullptr, 0, 1}}},
        {"end of word takes accents",
         utf8_text("t\xc3\xa9 x"),
         {{"M-X end-of-word RET", nullptr, 0, 3}}},
        {"next word skips the stray byte", utf8_text("a\xff b"), {{"^F ESC F", nullptr, 0, 3}}},
        {"accented letters are in the word",
         utf8_text("caf\xc3\xa9s x"),
         {{"ESC F", nullptr, 0, 7}}},
        {"euro sign separates words", utf8_text("x\xe2\x82\xacy"), {{"ESC F", nullptr, 0, 4}}},
        {"dash separates words",
         utf8_text("ab\xe2\x80\x94"
                   "cd"),
         {{"ESC F", nullptr, 0, 5}}},
        {"CJK is one word", utf8_text("\xe6\x97\xa5\xe6\x9c\xac x"), {{"ESC F", nullptr, 0, 7}}},
        {"previous word over accents",
         utf8_text("x \xc3\xa9t\xc3\xa9"),
         {{"^E ESC B", nullptr, 0, 2}}},
        {"delete next word keeps the dash",
         utf8_text("ab\xe2\x80\x94"
                   "cd"),
         {{"ESC D",
           "\xe2\x80\x94"
           "cd",
           0, 0}}},
    });
}

} // namespace
