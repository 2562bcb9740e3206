// What the editor tells a user who is finding his way: the hint on an empty
// start, the version, and the messages of undo, apropos and the leave
// question where they used to say nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "command/command_decls.hpp"
#include "command/start_hint.hpp"
#include "core/buffer.hpp"
#include "display/message.hpp"
#include "display/mode_line.hpp"
#include "input/bindings.hpp"
#include "support/editor_fixture.hpp"

namespace {

const char* const HINT = "[M-? help   ^X^C quit   ^X^F open a file]";

TEST(StartHint, ShownOnAnEmptyStartAndClearedByTheFirstKey) {
    Editor e;
    EXPECT_EQ(e.message(), HINT);
    EXPECT_EQ(e.row(23), HINT);
    e.type("x");
    EXPECT_EQ(e.row(23), "");
    EXPECT_EQ(e.text(), "x"); // the key did its own work too
}

TEST(StartHint, NotShownWhenAFileIsNamed) {
    TempDir dir;
    dir.write("f", "a\n");
    Editor e(24, 80, {dir.file("f")});
    EXPECT_EQ(e.message(), "[Read 1 line]");
}

TEST(StartHint, NamesTheKeysBoundNow) {
    Editor e;
    store_binding(text_to_key("FN1"), KB_COMMAND, help, nullptr);
    unbind_key_code(text_to_key("M-?"));
    unbind_key_code(text_to_key("^X^F"));
    EXPECT_EQ(start_hint_text(), "[FN1 help   ^X^C quit]");
}

TEST(Version, OneVersionEverywhere) {
    std::unique_ptr<FILE, int (*)(FILE*)> out(
        ::popen((std::string(QUORVEX_BINARY) + " --version").c_str(), "r"), ::pclose);
    char line[64] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, out.get()));
    EXPECT_EQ(std::string(line), std::string("quorvex ") + PROGRAM_VERSION + "\n");
    Editor e;
    e.type(Editor::encode_script("M-^X") + "write-message $version\r");
    EXPECT_EQ(e.message(), PROGRAM_VERSION);
    EXPECT_NE(e.row(22).find(std::string("Quorvex ") + PROGRAM_VERSION), std::string::npos);
}

TEST(UndoMessage, AfterOnlyMotionThePointStays) {
    TempDir dir;
    dir.write("f", "one\n");
    Editor r(24, 80, {dir.file("f")});
    r.keys("^F ^F ^_"); // a file just read has nothing to take back
    EXPECT_EQ(r.message(), "[Nothing to undo]");
    EXPECT_EQ(r.offset(), 2);
    r.keys("X ^F ^_"); // a change still is, with the motion after it
    EXPECT_EQ(r.text(), "one");
    EXPECT_EQ(r.offset(), 2);
}

TEST(AproposMessage, NoMatchSaysSoInsteadOfAnEmptyList) {
    Editor e;
    e.type(Editor::encode_script("M-A") + "zzqq\r");
    EXPECT_EQ(e.message(), "[No match for zzqq]");
    e.type(Editor::encode_script("M-A") + "window\r");
    EXPECT_NE(e.list_text("Binding list").find("split-current-window"), std::string::npos);
}

TEST(LeaveQuestion, NamesTheModifiedBuffersFirst) {
    TempDir dir;
    dir.write("notes.txt", "a\n");
    dir.write("main.c", "b\n");
    Editor e(24, 80, {dir.file("notes.txt"), dir.file("main.c")});
    e.type("x");
    e.keys("^XX");
    e.type("y");
    e.type(Editor::encode_script("^X^C") + "n");
    const std::vector<std::string>& said = e.messages();
    ASSERT_GE(said.size(), 2u);
    // The names come first and stay on the row above while the question waits.
    EXPECT_EQ(said[said.size() - 2], "[Modified: main.c, notes.txt]");
    EXPECT_EQ(said.back(), "Modified buffers exist. Leave anyway [y/n]? ");
    EXPECT_FALSE(e.exited());
}

TEST(LeaveQuestion, ListOfManyBuffersIsCutToTheScreen) {
    Editor e;
    for (int i = 0; i < 30; ++i) {
        e.type(Editor::encode_script("^XB") + "buffer-with-a-long-name-" + std::to_string(i) +
               "\r");
        e.type("x");
    }
    std::string text = changed_buffer_names(80);
    EXPECT_LE(text.size(), 80u) << text;
    EXPECT_NE(text.find(" more]"), std::string::npos) << text;
}

} // namespace
