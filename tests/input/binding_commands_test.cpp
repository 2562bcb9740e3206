// The binding commands: what they change in the table, the keys with roles
// of their own, and the layout of the binding list.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "command/command_decls.hpp"
#include "command/commands.hpp"
#include "command/loop.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "input/bindings.hpp"
#include "input/prompt.hpp"
#include "support/binding_list.hpp"
#include "support/editor_fixture.hpp"

namespace {

// These tests type scripted keys into a headless Editor and then check what the binding commands
// left behind: the message line, the table seen through find_binding and binding_count, and the
// special keys held in binds. Table order counts as behaviour, because the binding list shows keys
// in that order. lines_of cuts a listing into lines so that single rows can be compared.
// Expectations such as ^A, ^F or ^G being bound rely on a new Editor starting from the initial
// bindings.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(DescribeKey, NamesTheBindingOfAFullKey) {
    struct {
        const char* script;
        const char* message;
    } cases[] = {{"^X? ESC x", ": describe-key M-X execute-named-command"},
                 {"^X? ^X^F", ": describe-key ^X^F find-file"},
                 {"^X? M-^S", ": describe-key M-^S execute-file"},
                 {"^X? ^X^Q", ": describe-key ^X^Q Not Bound"}};
    // Each script gets an Editor of its own, so a message or prefix left by one case cannot reach
    // the next. The first case also shows folding: ESC x is looked up and reported as M-X.
    for (const auto& c : cases) {
        Editor e;
        e.keys(c.script);
        EXPECT_EQ(e.message(), c.message) << c.script;
    }
}

TEST(BindToKey, ReplacesInPlaceOrAppends) {
    Editor e;
    // The count is taken before any change. Rebinding ^A must leave it alone, and only the new key
    // ^X^Q may raise it by one.
    int count = binding_count();
    e.keys("M-K forward-character RET ^A");
    EXPECT_EQ(e.message(), ": bind-to-key forward-character ^A");
    EXPECT_EQ(binding_count(), count);
    EXPECT_EQ(find_binding(ctrl('A'))->command, forward_character);
    // ^A kept its place in the table, before ^F; a new key goes last.
    e.keys("M-K forward-ch SPC ^X^Q");
    EXPECT_EQ(keys_listed_for(e, "forward-character"),
              (std::vector<std::string>{"^A", "^F", "FNF", "FNf", "^X^Q"}));
    // An unknown command name must fail before the table is touched, so the count below still
    // includes only the one key added above.
    e.keys("M-K no-such-thing RET");
    EXPECT_EQ(e.message(), "[No such function]");
    EXPECT_EQ(binding_count(), count + 1);
}

// Binding abort-command moves it: the old key loses its binding and binds.abort_key follows. The
// line editor has to obey the moved key as well, which the two edit_line calls check.
TEST(BindToKey, AbortCommandMovesToTheNewKey) {
    Editor e;
    e.keys("M-K abort-command RET ^A");
    EXPECT_EQ(find_binding(ctrl('G')), nullptr);
    ASSERT_NE(find_binding(ctrl('A')), nullptr);
    EXPECT_EQ(find_binding(ctrl('A'))->command, abort_command);
    EXPECT_EQ(binds.abort_key, ctrl('A'));
    std::string text;
    // The byte 1 is ^A, the new abort key. It ends the line after "ab" with ABORT, although no
    // terminator was fed.
    e.terminal().feed("ab\x01");
    EXPECT_EQ(edit_line(text, 128, ctrl('M')), ABORT);
    EXPECT_EQ(e.message(), "[Aborted]");
    e.terminal().feed("a\x07\r");
    EXPECT_EQ(edit_line(text, 128, ctrl('M')), TRUE);
    EXPECT_EQ(text, "a\x07") << "control-G is an ordinary character now";
}

TEST(BindToKey, SpecialKeysFollowTheirCommands) {
    Editor e;
    e.keys("M-K quote-character RET ^X^Q");
    EXPECT_EQ(binds.quote_key, K_CTLX | ctrl('Q'));
    // Moving the command must clear both ^Q and ^^, not just one of them, since binds.quote_key
    // can hold a single key.
    EXPECT_EQ(find_binding(ctrl('Q')), nullptr);
    EXPECT_EQ(find_binding(ctrl('^')), nullptr);

    e.keys("M-K universal-argument RET ^T");
    EXPECT_EQ(binds.repeat_key, ctrl('T'));
    EXPECT_EQ(find_binding(ctrl('U')), nullptr);

    // A prefix command takes its key raw: the key after it is not read.
    e.keys("M-K meta-prefix RET FN1");
    // One meta-prefix binding sets both terminators, so searches that end on sterm and those that
    // use isterm stay in step.
    EXPECT_EQ(binds.sterm, K_SPEC | '1');
    EXPECT_EQ(binds.isterm, K_SPEC | '1');
    // FN1 now works as the meta prefix: the x after it is folded to upper case and the pair is
    // looked up as M-X.
    e.keys("^X? FN1 x");
    EXPECT_EQ(e.message(), ": describe-key M-X execute-named-command");
    prompt_with_terminator("Search", "", binds.sterm);
    EXPECT_EQ(e.message(), "Search<FN1>: ");
}

TEST(UnbindKey, MovesTheLastBindingIntoTheGap) {
    Editor e;
    // The starting order is asserted first, because the reversed order below would otherwise prove
    // nothing about the move.
    ASSERT_EQ(keys_listed_for(e, "delete-previous-character"),
              (std::vector<std::string>{"^H", "^?"}));
    e.keys("M-^K ^A");
    EXPECT_EQ(find_binding(ctrl('A')), nullptr);
    // The last binding, ^?, took the place of ^A, before ^H.
    EXPECT_EQ(keys_listed_for(e, "delete-previous-character"),
              (std::vector<std::string>{"^?", "^H"}));
    // Unbinding the same key again must find nothing and say so, without taking another entry out
    // of the table.
    e.keys("M-^K ^A");
    EXPECT_EQ(e.message(), "[Key not bound]");
}

TEST(MacroToKey, BindsAStoredProcedure) {
    Editor e;
    e.keys("^X^K nothing-here RET");
    EXPECT_EQ(e.message(), "Macro not defined");
    // Procedures live in buffers whose names are in brackets, so the name greet typed below leads
    // to the buffer [greet].
    Buffer* proc = find_buffer("[greet]", true, BF_INVISIBLE);
    e.keys("^X^K greet RET ^XQ");
    EXPECT_EQ(e.message(), ": macro-to-key greet ^XQ");
    // ^XQ is the prefix flag with a plain Q. It differs from the ^X^Q of the tests above, which
    // carries the control flag too.
    const KeyBinding* kb = find_binding(K_CTLX | 'Q');
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(kb->kind, KB_PROCEDURE);
    EXPECT_EQ(kb->procedure, proc);
}

TEST(DescribeBindings, ListsEveryKeyOfACommandInTableOrder) {
    Editor e;
    describe_bindings(FALSE, 1);
    std::vector<std::string> lines = lines_of(e.list_text("Binding list"));
    // Names fill a column 25 wide. "beginning-of-file" has 17 characters and is followed by 8
    // spaces; rows with a further key of the same command have 25 spaces instead of the name.
    std::string pad(25, ' ');
    auto at = std::find(lines.begin(), lines.end(), "beginning-of-file        M-<");
    ASSERT_NE(at, lines.end());
    ASSERT_LT(at + 2, lines.end());
    EXPECT_EQ(at[1], pad + "FN<");
    EXPECT_EQ(at[2], pad + "FNa");
    EXPECT_EQ(at[3], "beginning-of-line        ^A");
    EXPECT_EQ(lines.front(), "abort-command            ^G");
    // Aliases share their keys; a 25-character name gets no padding.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "source                   M-^S"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "reverse-incremental-search^XR"), lines.end());
    // A command without a key is still listed, as its bare name with no trailing spaces, so the
    // whole line equals the name.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "add-abbrev"), lines.end());
}

TEST(Apropos, FiltersCommandsAndProcedures) {
    Editor e;
    // One procedure name contains the word searched for and the other does not, so the filter is
    // tested on procedures as well as on commands.
    find_buffer("[tile-windows]", true, BF_INVISIBLE);
    find_buffer("[other]", true, BF_INVISIBLE);
    e.keys("^X^K tile-windows RET A-W");
    e.keys("M-A window RET");
    std::vector<std::string> lines = lines_of(e.list_text("Binding list"));
    // Checked before indexing from the end: size() is unsigned, and size() - 2 would wrap round on
    // a shorter list.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines.back(), "[tile-windows]           A-W");
    // Rows starting with a space hold only a further key of the command above, and the empty row
    // separates commands from procedures. Neither has a name to test.
    for (const auto& line : lines) {
        if (!line.empty() && line[0] != ' ') {
            EXPECT_NE(line.find("window"), std::string::npos) << line;
        }
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "split-current-window     ^X2"), lines.end());

    // Nothing but commands match: no separator line.
    e.keys("M-A mark RET");
    lines = lines_of(e.list_text("Binding list"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 0);
}

} // namespace
