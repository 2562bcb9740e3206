// Shell and filter commands: what reaches the child, what comes back into
// buffers, the temporary files, and the editor surviving the child's signals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "command/command_decls.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/message.hpp"
#include "display/update.hpp"
#include "support/editor_fixture.hpp"

namespace {

namespace fs = std::filesystem;

void command(Editor& e, const std::string& keys, const std::string& line,
             const std::string& after = "") {
    e.type(Editor::encode_script(keys) + line + "\r" + after);
}

// Points TMPDIR at a directory of the test for its length.
class TempDirEnv {
  public:
    explicit TempDirEnv(const std::string& dir) {
        if (const char* old = std::getenv("TMPDIR")) saved_ = old, had_ = true;
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TempDirEnv() {
        if (had_)
            ::setenv("TMPDIR", saved_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

  private:
    std::string saved_;
    bool had_ = false;
};

bool empty_dir(const std::string& dir) {
    return fs::is_empty(dir);
}

TEST(Shell, ShellCommandRunsTheLineAndDropsTheEndKey) {
    TempDir dir;
    Editor e;
    e.type("a");
    // What a child writes on the terminal is unknown to the display, which
    // must redraw everything afterwards.
    e.terminal().move(0, 0);
    e.terminal().put_char('X');
    command(e, "^X!", "echo hi > " + dir.file("out"), "z");
    EXPECT_EQ(dir.read("out"), "hi\n");
    EXPECT_EQ(e.text(), "a"); // the key after [End] was dropped
    EXPECT_EQ(e.row(0).rfind("a", 0), 0u);
}

TEST(Shell, ExecuteProgramPassesItsArguments) {
    TempDir dir;
    dir.write("show", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n");
    ::chmod(dir.file("show").c_str(), 0755);
    Editor e;
    command(e, "^X$", dir.file("show") + "  one\ttwo three", "z");
    EXPECT_EQ(dir.read("args"), "one|two|three|");
    command(e, "^X$", "/no/such/program", "z");
    EXPECT_TRUE(e.text().empty());
}

struct FilterCase {
    const char* name;
    const char* command;
    std::string text;
    std::string expected;
};

TEST(Shell, FilterBufferReplacesTheText) {
    const FilterCase cases[] = {
        {"cat keeps the text", "cat", "b\na\nc", "b\na\nc"},
        {"sort sorts", "sort", "b\na\nc", "a\nb\nc"},
        {"output differs in length", "head -n 1", "b\na\nc", "b"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TempDir tmp;
        TempDirEnv env(tmp.path());
        dir.write("f", c.text + "\n");
        Editor e(24, 80, {dir.file("f")});
        command(e, "^X#", c.command);
        EXPECT_EQ(e.text(), c.expected);
        EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED);
        EXPECT_EQ(ed.current_buffer->file_name, dir.file("f"));
        EXPECT_EQ(dir.read("f"), c.text + "\n"); // the file itself is not touched
        EXPECT_TRUE(empty_dir(tmp.path()));      // both temporary files are gone
    }
}

TEST(Shell, FilterThatCannotRunSaysSo) {
    TempDir dir;
    dir.write("f", "text\n");
    Editor e(24, 80, {dir.file("f")});
    command(e, "^X#", "no-such-command-here");
    // The shell's own complaint says why; the text stays.
    EXPECT_EQ(e.message().rfind("[Execution failed: ", 0), 0u) << e.message();
    EXPECT_NE(e.message().find("no-such-command-here"), std::string::npos) << e.message();
    EXPECT_EQ(e.text(), "text");
    EXPECT_EQ(ed.current_buffer->file_name, dir.file("f"));
    EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED); // nothing that save would write
}

TEST(Shell, TemporaryNamesAreQuotedForTheShell) {
    TempDir tmp;
    std::string odd = tmp.file("with space 'n' $(touch injected) ;x");
    fs::create_directory(odd);
    TempDirEnv env(odd);
    Editor e;
    e.type("q");
    command(e, "^X#", "sort", "y"); // yes, the changed text may be replaced
    EXPECT_EQ(e.text(), "q");
    EXPECT_NE(e.message(), "[Execution failed]");
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_TRUE(empty_dir(odd));
}

TEST(Shell, EditorSurvivesInterruptsMeantForTheChild) {
    TempDir dir;
    Editor e;
    // Control-C on the terminal reaches the whole process group; here the
    // child sends it to the editor and to itself.
    command(e, "^X!", "kill -INT $PPID; kill -QUIT $PPID; echo alive > " + dir.file("out"), "z");
    EXPECT_EQ(dir.read("out"), "alive\n");
    command(e, "^X!", "kill -INT $$; echo not-reached > " + dir.file("out2"), "z");
    EXPECT_FALSE(fs::exists(dir.file("out2"))); // the child died of it
}

TEST(Shell, PipeCommandShowsOutputInTheCommandBuffer) {
    Editor e;
    ASSERT_EQ(split_current_window(FALSE, 1), TRUE);
    delete_other_windows(FALSE, 1);
    command(e, "^X@", "echo first");
    EXPECT_EQ(e.text_of("command"), "first");
    command(e, "^X@", "echo second");
    EXPECT_EQ(e.text_of("command"), "second");
    EXPECT_EQ(ed.current_buffer->name, "command");
    EXPECT_TRUE(ed.current_buffer->modes & MD_VIEW);
}

TEST(Shell, RestrictedModeRefusesAll) {
    Editor e(24, 80, {"-r"});
    for (const char* keys : {"^XC", "^X!", "^X$", "^X@", "^X#"}) {
        e.keys(keys);
        EXPECT_EQ(e.message(), "[That command is RESTRICTED]") << keys;
    }
}

} // namespace
