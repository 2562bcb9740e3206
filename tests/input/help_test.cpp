// The help command, the data files it finds, and the files shipped in doc/.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "command/command_decls.hpp"
#include "command/commands.hpp"
#include "command/data_dir.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/message.hpp"
#include "display/window.hpp"
#include "input/bindings.hpp"
#include "macro/macro.hpp"
#include "support/editor_fixture.hpp"

namespace {

// The tests compare the help system with the files it depends on: the installed copy with the
// source, the help text with command_table, and the sample startup file with the state it leaves
// in binds and settings. The source files are read from QUORVEX_SOURCE_DIR, so an edit to them can
// fail a test without any change in code. read_file works in binary to keep the bytes unchanged,
// and gives an empty string when the file cannot be opened.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DataFile, FoundBesideTheProgram) {
    std::string path = find_data_file("vexil.hlp");
    // The path is asserted first, because an unopened file reads as empty and would only give a
    // confusing mismatch below.
    ASSERT_NE(path, "") << "the build copies the help file to <build>/share/quorvex";
    EXPECT_EQ(read_file(path), read_file(QUORVEX_SOURCE_DIR "/doc/vexil.hlp"));
    EXPECT_EQ(find_data_file("no-such-data-file.txt"), "");
}

TEST(Help, OpensTheHelpFileInAViewWindow) {
    Editor e;
    e.keys("M-?");
    Buffer* bp = find_buffer("vexil.hlp", false, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(ed.current_buffer, bp);
    EXPECT_EQ(window_count_on_screen(), 2);
    // View mode is what refuses the x typed below.
    EXPECT_TRUE(bp->modes & MD_VIEW);
    EXPECT_TRUE(bp->flags & BF_INVISIBLE);
    EXPECT_NE(e.text().find("How keys are written"), std::string::npos);
    e.keys("x");
    EXPECT_EQ(e.message(), "[Key illegal in VIEW mode]");
    // A second help reuses the buffer instead of reading the file again.
    e.keys("^X1 M-?");
    EXPECT_EQ(ed.current_buffer, bp);
}

// The help file must not fall behind the command table.
TEST(HelpFile, DescribesEveryCommand) {
    std::string text = read_file(QUORVEX_SOURCE_DIR "/doc/vexil.hlp");
    for (const CommandEntry& ce : command_table) {
        // The name must start a line and be followed by a space, so "run" is not satisfied by a
        // longer name or by a mention inside a sentence.
        EXPECT_NE(text.find("\n" + std::string(ce.name) + " "), std::string::npos) << ce.name;
        // An empty description would be found in any text, so the search below could not catch it.
        EXPECT_NE(std::string(ce.description), "") << ce.name;
        EXPECT_NE(text.find(ce.description), std::string::npos) << ce.name;
    }
}

// Installed, the sample is the startup file of everyone without one of his
// own: as shipped it must change nothing. Switched on line by line (the ";"
// taken off), every line of it must run.
TEST(SampleStartupFile, ChangesNothingAsShippedAndRunsWhenSwitchedOn) {
    const std::string sample = read_file(QUORVEX_SOURCE_DIR "/doc/vexil.rc");
    {
        // The inner block ends this Editor before the second one is made, so the switched-on file
        // runs in an editor of its own.
        Editor e;
        auto entry = [](const KeyBinding* kb) {
            const char* name = binding_target_name(kb);
            // A binding without a name gives an empty part after "=", since a null pointer must
            // not be added to a std::string.
            return key_to_text(kb->key) + "=" + (name ? name : "");
        };
        std::vector<std::string> before;
        // The table has no length here: the walk stops at the entry of kind KB_NONE. Both lists
        // keep table order, so a binding that merely moved would fail the comparison too.
        for (const KeyBinding* kb = binds.table; kb->kind != KB_NONE; ++kb)
            before.push_back(entry(kb));
        EXPECT_EQ(run_command_file(QUORVEX_SOURCE_DIR "/doc/vexil.rc"), TRUE) << e.message();
        std::vector<std::string> after;
        for (const KeyBinding* kb = binds.table; kb->kind != KB_NONE; ++kb)
            after.push_back(entry(kb));
        EXPECT_EQ(after, before);
        EXPECT_EQ(settings.gmode, 0u);
    }
    TempDir dir;
    std::string on;
    std::istringstream in(sample);
    // Only a ";" directly followed by text is taken off. ";abc" becomes "abc", while "; abc" and a
    // lone ";" stay comments.
    for (std::string line; std::getline(in, line);)
        on += (line.size() > 1 && line[0] == ';' && line[1] != ' ' ? line.substr(1) : line) + "\n";
    dir.write("on.rc", on);
    Editor e;
    EXPECT_EQ(run_command_file(dir.file("on.rc")), TRUE) << e.message();
    EXPECT_EQ(key_binding_name("FN<"), "beginning-of-line");
    EXPECT_EQ(key_binding_name("^@"), "set-mark");
    EXPECT_EQ(key_binding_name("FN1"), "help");
    EXPECT_EQ(key_binding_name("^XD"), "[duplicate-line]");
    EXPECT_TRUE(settings.gmode & MD_WRAP);
    EXPECT_TRUE(settings.hlsearch && settings.linenums && settings.softwrap && settings.clipboard);
}

TEST(Help, ClosedByDeleteWindowAsTheFileSays) {
    Editor e;
    // The typed word marks the first buffer, so its return after ^X0 can be recognised.
    e.type("mine");
    e.keys("M-?");
    EXPECT_NE(e.text().find("^X0 (delete-window) closes it"), std::string::npos)
        << "the help file says how to close it";
    e.keys("^X0");
    EXPECT_EQ(window_count_on_screen(), 1);
    EXPECT_EQ(e.text(), "mine");
}

} // namespace
