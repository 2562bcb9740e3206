// The line editor, the name prompt with completion, and the file-name
// expansions, driven through the headless terminal's input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/editor.hpp"
#include "core/status.hpp"
#include "display/message.hpp"
#include "input/bindings.hpp"
#include "input/prompt.hpp"
#include "support/editor_fixture.hpp"

namespace {

// These tests call the prompt functions directly instead of going through the command loop, so the
// keys are fed to the terminal first and the function then reads them. A status tells how the
// prompt ended: TRUE for an answer, FALSE for an empty Enter without a default, ABORT for the
// abort key; the text comes back separately. The line editor is tested first, then completion of
// command and buffer names, and last file names against a temporary home directory.
struct LineCase {
    const char* name;
    const char* script;
    int size;
    int status;
    const char* text;
};

class LineEditor : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEditor, CollectsTheAnswer) {
    const LineCase& c = GetParam();
    Editor e;
    e.terminal().feed(Editor::encode_script(c.script));
    // The string starts filled to prove that edit_line replaces old contents, even when the answer
    // is empty.
    std::string text = "stale";
    EXPECT_EQ(edit_line(text, c.size, ctrl('M')), c.status);
    EXPECT_EQ(text, c.text);
}

// The size includes one reserved place: size 4 keeps "abc" and ignores d, e and f. A quoted
// function key goes in as its name, and is cut the same way, so size 3 leaves "aF". ^K and Enter
// both give an empty text, but only ^K returns TRUE.
INSTANTIATE_TEST_SUITE_P(
    Prompt, LineEditor,
    ::testing::Values(LineCase{"EnterOnEmptyIsFalse", "RET", 128, FALSE, ""},
                      LineCase{"ControlKIsTrueAndEmpty", "ab ^K", 128, TRUE, ""},
                      LineCase{"PlainText", "abc RET", 128, TRUE, "abc"},
                      LineCase{"QuotedTerminatorIsStored", "ab ^Q ^M c RET", 128, TRUE, "ab\rc"},
                      LineCase{"QuotedFunctionKeyIsItsName", "^Q FNP RET", 128, TRUE, "FNP"},
                      LineCase{"QuotedControlCharacter", "^Q ^A RET", 128, TRUE, "\x01"},
                      LineCase{"UnquotedFunctionKeyIgnored", "a FNP b RET", 128, TRUE, "ab"},
                      LineCase{"RubOut", "abc BS DEL x RET", 128, TRUE, "ax"},
                      LineCase{"ControlUClears", "abc ^U x RET", 128, TRUE, "x"},
                      LineCase{"FullBufferIgnoresKeys", "abcdef RET", 4, TRUE, "abc"},
                      LineCase{"QuotedNameStopsAtRoom", "a ^Q FNP RET", 3, TRUE, "aF"},
                      LineCase{"AbortKey", "abc ^G", 128, ABORT, "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

// The echo must follow the text: a control character takes two cells, a
// carriage return four, and rub-outs take back exactly what was shown.
TEST(LineEditorEcho, RubOutTakesBackWhatWasShown) {
    std::string text;
    Editor e;
    // The echo grows from x by two cells for ^A and four for the carriage return. The two rub-outs
    // take back four and then two, so y lands right behind x.
    e.terminal().feed(Editor::encode_script("x ^Q ^A ^Q ^M BS BS y RET"));
    EXPECT_EQ(read_string("P: ", text, 128, ctrl('M')), TRUE);
    EXPECT_EQ(text, "xy");
    EXPECT_EQ(last_message, "P: xy");
}

TEST(LineEditorEcho, NoEchoWithDisinpOff) {
    Editor e;
    // Only the echo is switched off: the characters are still collected, and the message line
    // keeps the bare prompt.
    settings.disinp = false;
    e.terminal().feed("secret\r");
    std::string text;
    EXPECT_EQ(read_string("Key: ", text, 128, ctrl('M')), TRUE);
    EXPECT_EQ(text, "secret");
    EXPECT_EQ(last_message, "Key: ");
}

TEST(PromptWithTerminator, NamesTheTerminatorAndCutsLongDefaults) {
    Editor e;
    // A carriage return inside the default is shown as <NL>, so the prompt stays on one line.
    prompt_with_terminator("Search", "a\rb", ctrl('['));
    EXPECT_EQ(last_message, "Search[a<NL>b]<META>: ");
    // Of the 100 characters 57 are shown, and the "$" marks the cut. The return value is the
    // column after the prompt, where the answer begins.
    int col = prompt_with_terminator("Search", std::string(100, 'x'), ctrl('M'));
    EXPECT_EQ(last_message, "Search[" + std::string(57, 'x') + "$]<NL>: ");
    EXPECT_EQ(col, static_cast<int>(last_message.size()));
    // With discmd off the prompt is not shown and takes no columns, hence 0.
    settings.discmd = false;
    EXPECT_EQ(prompt_with_terminator("Search", "", ctrl('M')), 0);
}

TEST(AskYesNo, OnlyYesIsYes) {
    struct {
        const char* script;
        // FNY and M-Y have Y in the low byte but carry a flag, so they do not count as yes. ABORT
        // stays apart from FALSE for callers that must tell "no" from giving up.
        int answer;
    } cases[] = {{"y", TRUE},    {"Y", TRUE},  {"n", FALSE}, {"FNY", FALSE},
                 {"M-Y", FALSE}, {"x", FALSE}, {"^G", ABORT}};
    for (const auto& c : cases) {
        Editor e;
        e.terminal().feed(Editor::encode_script(c.script));
        EXPECT_EQ(ask_yes_no("Really"), c.answer) << c.script;
    }
}

// Runs one name prompt over the scripted keys.
int name_prompt(Editor& e, const std::string& script, int kind, std::string& answer,
                const char* def = nullptr) {
    // The script must hold every key the prompt will read, as nothing more arrives once
    // complete_name has started.
    e.terminal().feed(Editor::encode_script(script));
    return complete_name(kind == CMP_COMMAND ? ": run " : "Name", def, kind, 256, answer);
}

TEST(CommandCompletion, UniqueCompletionReturnsAtOnce) {
    Editor e;
    std::string answer;
    // No Enter follows: the prompt must return on the completion itself.
    EXPECT_EQ(name_prompt(e, "describe-k SPC", CMP_COMMAND, answer), TRUE);
    EXPECT_EQ(answer, "describe-key");
}

TEST(CommandCompletion, AmbiguousPrefixShowsTheList) {
    Editor e;
    std::string answer;
    // The matches share no more than "ex", so the space adds nothing and shows the list. Enter
    // then accepts the text as typed, although it is not a full command name.
    e.terminal().feed(Editor::encode_script("ex SPC RET"));
    EXPECT_EQ(complete_name(": run ", nullptr, CMP_COMMAND, 128, answer), TRUE);
    EXPECT_EQ(answer, "ex");
    EXPECT_EQ(e.list_text("[Completion list]"),
              "exchange-point-and-mark\nexecute-buffer\nexecute-command-line\nexecute-file\n"
              "execute-macro\nexecute-named-command\nexecute-procedure\nexecute-program\n"
              "exit-vexil");
}

TEST(CommandCompletion, CommonPartIsFilledIn) {
    Editor e;
    std::string answer;
    EXPECT_EQ(name_prompt(e, "describe-v SPC", CMP_COMMAND, answer), TRUE);
    EXPECT_EQ(answer, "describe-variables");
    // Several commands begin with "case-region-", so the space fills in that much and the prompt
    // stays open until Enter.
    EXPECT_EQ(name_prompt(e, "case-r SPC RET", CMP_COMMAND, answer), TRUE);
    EXPECT_EQ(answer, "case-region-");
    // The beeps are counted from here, so that only those for "zz", which matches nothing, are
    // tested.
    int beeps = e.terminal().beeps();
    EXPECT_EQ(name_prompt(e, "zz SPC RET", CMP_COMMAND, answer), TRUE);
    EXPECT_EQ(answer, "zz");
    EXPECT_GT(e.terminal().beeps(), beeps);
}

TEST(BufferPrompt, DefaultOnEmptyEnterAndAbort) {
    Editor e;
    std::string answer;
    EXPECT_EQ(name_prompt(e, "RET", CMP_BUFFER, answer, "main"), TRUE);
    EXPECT_EQ(answer, "main");
    EXPECT_EQ(last_message, "Name[main]: ");
    // Without a default the same empty Enter returns FALSE and clears the answer left by the call
    // before.
    EXPECT_EQ(name_prompt(e, "RET", CMP_BUFFER, answer), FALSE);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(name_prompt(e, "ma TAB", CMP_BUFFER, answer), TRUE);
    EXPECT_EQ(answer, "main");
    EXPECT_EQ(name_prompt(e, "ma ^G", CMP_BUFFER, answer), ABORT);
    EXPECT_EQ(e.message(), "[Aborted]");
}

// Each test gets a small home directory: three names sharing "alp", one of them a directory, and a
// capitalised "Beta" for the case check. HOME belongs to the whole process, so its old value is
// read while the fixture is built, before SetUp changes it, and is put back in TearDown.
class FileCompletion : public ::testing::Test {
  protected:
    TempDir home;
    std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    void SetUp() override {
        home.write("alpha.txt", "");
        home.write("alpine.c", "");
        home.write("Beta", "");
        std::filesystem::create_directory(home.file("alps"));
        ::setenv("HOME", home.path().c_str(), 1);
    }
    void TearDown() override { ::setenv("HOME", saved_home.c_str(), 1); }
    std::string complete(const std::string& script) {
        Editor e;
        std::string answer;
        // The script is fed as raw characters, not encoded, so a space, a tab or "\r" in it is the
        // key itself.
        e.terminal().feed(script);
        int status = complete_name("Find file", nullptr, CMP_FILENAME, 256, answer);
        // An abort gets a text of its own, as the answer alone could not show how the prompt
        // ended.
        return status == ABORT ? "<aborted>" : answer;
    }
};

TEST_F(FileCompletion, TildeAndVariableExpansions) {
    std::string h = home.path();
    // The part of the path up to the last slash. ~bob is expected to become a directory beside the
    // user's own home.
    std::string parent = h.substr(0, h.rfind('/') + 1);
    EXPECT_EQ(complete("~/\r"), h + "/");
    EXPECT_EQ(complete("~bob/\r"), parent + "bob/");
    EXPECT_EQ(complete("$HOME/\r"), h + "/");
    // An unset variable expands to nothing and leaves only the slash typed after it.
    EXPECT_EQ(complete("$NO_SUCH_VARIABLE_Q/\r"), "/");
    // A tilde is expanded only at the start of the name.
    EXPECT_EQ(complete("a~/\r"), "a~/");
}

TEST_F(FileCompletion, CompletesFromTheDirectoryKeepingCase) {
    std::string h = home.path();
    // A unique file ends the prompt at once.
    EXPECT_EQ(complete("~/B "), h + "/Beta");
    EXPECT_EQ(complete("$HOME/alpi\t"), h + "/alpine.c");
    // Several matches: the common part, then the list.
    EXPECT_EQ(complete("~/al \r"), h + "/alp");
    // A directory is filled in but does not end the prompt.
    EXPECT_EQ(complete("~/alps \r"), h + "/alps/");
    EXPECT_EQ(complete("~/b \r"), h + "/b"); // case matters
}

TEST_F(FileCompletion, ListHoldsEveryMatchWithDirectoriesMarked) {
    Editor e;
    std::string answer;
    // The "?" shows the matches without ending the prompt, so an Enter has to follow.
    e.terminal().feed("~/alp?\r");
    EXPECT_EQ(complete_name("Find file", nullptr, CMP_FILENAME, 256, answer), TRUE);
    std::string h = home.path();
    // Entries are full paths with the tilde already expanded, in sorted order, and the slash at
    // the end marks the directory.
    EXPECT_EQ(e.list_text("[Completion list]"),
              h + "/alpha.txt\n" + h + "/alpine.c\n" + h + "/alps/");
}

} // namespace
