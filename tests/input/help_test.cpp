// The help command, the data files it finds, and the files shipped in doc/.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/buffer.hpp"
#include "display/message.hpp"
#include "display/window.hpp"
#include "input/bindings.hpp"
#include "input/command_decls.hpp"
#include "input/commands.hpp"
#include "input/data_dir.hpp"
#include "input/editor.hpp"
#include "macro/macro.hpp"
#include "support/editor_fixture.hpp"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DataFile, FoundBesideTheProgram) {
    std::string path = find_data_file("vexil.hlp");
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
        EXPECT_NE(text.find("\n" + std::string(ce.name) + " "), std::string::npos) << ce.name;
        EXPECT_NE(std::string(ce.description), "") << ce.name;
        EXPECT_NE(text.find(ce.description), std::string::npos) << ce.name;
    }
}

TEST(SampleStartupFile, RunsCleanly) {
    Editor e;
    EXPECT_EQ(run_command_file(QUORVEX_SOURCE_DIR "/doc/vexil.rc"), TRUE) << e.message();
    EXPECT_NE(find_buffer("[duplicate-line]", false, 0), nullptr);
    EXPECT_EQ(key_binding_name("^XD"), "[duplicate-line]");
    EXPECT_EQ(key_binding_name("FN3"), "hunt-forward");
    EXPECT_TRUE(settings.hlsearch);
}

} // namespace
