// Command files, the startup file, the search path and the hooks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "support/editor_fixture.hpp"
#include "support/macro_helpers.hpp"

namespace {

// Points HOME, PATH and the current directory at test directories for the
// length of a test.
class Surroundings {
  public:
    // Saves the old values before changing them. Declare it after the TempDir objects and before
    // the Editor: the Editor looks for its startup file while it is being built, and destruction
    // in reverse order leaves the test directory before the TempDir objects go.
    Surroundings(const std::string& home, const std::string& cwd, const char* path = "")
        : old_home_(getenv_or("HOME")), old_path_(getenv_or("PATH")) {
        char buf[4096];
        // If the current directory can't be read, the root stands in, so the destructor still has
        // a directory to return to.
        old_cwd_ = ::getcwd(buf, sizeof buf) ? buf : "/";
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("PATH", path, 1);
        EXPECT_EQ(::chdir(cwd.c_str()), 0);
    }
    ~Surroundings() {
        ::setenv("HOME", old_home_.c_str(), 1);
        ::setenv("PATH", old_path_.c_str(), 1);
        EXPECT_EQ(::chdir(old_cwd_.c_str()), 0);
    }

  private:
    // A std::string can't be built from a null pointer, so an unset variable is read as empty
    // text.
    static std::string getenv_or(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }
    std::string old_home_, old_path_, old_cwd_;
};

TEST(StartupFile, HomeWinsOverTheCurrentDirectory) {
    TempDir home, cwd;
    home.write("vexil.rc", "set %from home\n");
    cwd.write("vexil.rc", "set %from cwd\n");
    ::chmod(cwd.file("vexil.rc").c_str(), 0644);
    {
        // The inner block ends this editor and restores the surroundings before the home file is
        // removed, so the second Editor searches afresh and falls through to the current
        // directory.
        Surroundings s(home.path(), cwd.path());
        Editor e;
        EXPECT_EQ(var("%from"), "home");
    }
    ::unlink(home.file("vexil.rc").c_str());
    Surroundings s(home.path(), cwd.path());
    Editor e;
    EXPECT_EQ(var("%from"), "cwd");
    EXPECT_EQ(find_buffer("vexil.rc", false, 0), nullptr); // deleted after a good run
}

TEST(StartupFile, UntrustedFileInTheCurrentDirectoryIsSkipped) {
    TempDir home, cwd;
    cwd.write("vexil.rc", "set %from cwd\n");
    ::chmod(cwd.file("vexil.rc").c_str(), 0666);
    Surroundings s(home.path(), cwd.path());
    Editor e;
    // A variable that was never set reads as ERROR, which shows that no line of the file ran.
    // Skipping a file is not a failed start, so startup_failed stays false.
    EXPECT_EQ(var("%from"), "ERROR");
    EXPECT_EQ(e.message(), "%Not running untrusted startup file vexil.rc");
    EXPECT_FALSE(ed.startup_failed);
}

TEST(StartupFile, FailureLeavesTheBufferAndMarksStartupFailed) {
    TempDir home;
    home.write("vexil.rc", "set %a 1\n\nbogus-command\nset %b 2\n");
    Surroundings s(home.path(), home.path());
    Editor e;
    EXPECT_TRUE(ed.startup_failed);
    EXPECT_EQ(var("%a"), "1");
    EXPECT_EQ(var("%b"), "ERROR");
    EXPECT_NE(find_buffer("vexil.rc", false, 0), nullptr);
    // The whole log is searched, since the failure report need not be the last message.
    auto& log = e.messages();
    EXPECT_NE(std::find(log.begin(), log.end(), "\n%%Macro Failed in < vexil.rc> at line 3"),
              log.end());
}

TEST(CommandFiles, ExecuteFileSearchRules) {
    TempDir home, cwd, bin;
    cwd.write("setup.cmd", "set %ran setup.cmd\n");
    cwd.write("setup.txt.cmd", "set %ran wrong\n");
    bin.write("onpath.cmd", "set %ran onpath\n");
    ::chmod(cwd.file("setup.cmd").c_str(), 0644);
    ::chmod(cwd.file("setup.txt.cmd").c_str(), 0644);
    // The first entry does not exist and must be passed over. The second ends in a slash, and the
    // path found below must still have just one slash before the file name.
    std::string path = "/nonexistent:" + bin.path() + "/";
    Surroundings s(home.path(), cwd.path(), path.c_str());
    Editor e;
    EXPECT_EQ(execute_command_line("execute-file setup"), TRUE);
    EXPECT_EQ(var("%ran"), "setup.cmd");
    // A name that already has an extension gets no .cmd added, so setup.txt.cmd is not picked up
    // and setup.txt itself does not exist.
    EXPECT_EQ(execute_command_line("execute-file setup.txt"), FALSE);
    EXPECT_EQ(execute_command_line("source onpath"), TRUE);
    EXPECT_EQ(var("%ran"), "onpath");
    EXPECT_EQ(find_on_path("onpath.cmd", false), bin.path() + "/onpath.cmd");
    // A name with a directory part is tried only as written.
    EXPECT_EQ(find_on_path("./onpath.cmd", true), "");
    EXPECT_EQ(eval("&find setup.cmd"), "setup.cmd");
    e.keys("M-^S nothing-here RET");
    // The message names the file with .cmd added, not the name as it was typed.
    EXPECT_EQ(e.message(), "%No such file as nothing-here.cmd");
    // Run n times; n <= 0 runs nothing.
    cwd.write("count.cmd", "set %n &add %n 1\n");
    ::chmod(cwd.file("count.cmd").c_str(), 0644);
    execute_command_line("set %n 0");
    // The leading number is the repeat count. Each run adds 1 to %n, so three runs take it from 0
    // to 3.
    execute_command_line("3 execute-file count");
    EXPECT_EQ(var("%n"), "3");
    // A count of zero is a success that runs nothing, so %n stays at 3.
    EXPECT_EQ(execute_command_line("0 execute-file count"), TRUE);
    EXPECT_EQ(var("%n"), "3");
}

TEST(CommandFiles, NameDotCmdComesFirstAndBinariesNeverRun) {
    TempDir home, cwd, bin;
    // The length is given because the text holds a zero byte, at which a plain literal would end:
    // 14 characters for the line, then 1 + 1 + 3. The literal is split after \x7f because E is a
    // hex digit and would be read as part of the escape.
    bin.write("tool", std::string("set %ran tool\n\0\x7f"
                                  "ELF",
                                  19)); // a program on PATH
    bin.write("tool.cmd", "set %ran tool.cmd\n");
    bin.write("plain", "set %ran plain\n");
    // Again an explicit length, 14 characters and the zero byte, so that the byte reaches the
    // file.
    bin.write("data.bin", std::string("set %ran data\n\0", 15));
    std::string path = bin.path();
    Surroundings s(home.path(), cwd.path(), path.c_str());
    Editor e;
    EXPECT_EQ(execute_command_line("execute-file tool"), TRUE);
    EXPECT_EQ(var("%ran"), "tool.cmd");
    EXPECT_EQ(execute_command_line("execute-file plain"), TRUE); // no plain.cmd: NAME itself
    EXPECT_EQ(var("%ran"), "plain");
    ::unlink(bin.file("tool.cmd").c_str());
    // Resets the marker, so that even the valid first line of a refused file would show if it ran.
    execute_command_line("set %ran none");
    // With tool.cmd gone the search reaches tool itself, which is refused for its contents before
    // its first line is run.
    EXPECT_EQ(execute_command_line("execute-file tool"), FALSE);
    EXPECT_EQ(e.message(), "%Not a command file: " + bin.file("tool"));
    EXPECT_EQ(execute_command_line("execute-file data.bin"), FALSE);
    EXPECT_EQ(e.message(), "%Not a command file: " + bin.file("data.bin"));
    EXPECT_EQ(var("%ran"), "none"); // not a line of either ran
}

TEST(CommandFiles, FilesFoundThroughPathAreCheckedForTrust) {
    TempDir home, cwd, bin;
    bin.write("shared.cmd", "set %ran shared\n");
    bin.write("vexil.rc", "set %startup ran\n");
    ::chmod(bin.file("shared.cmd").c_str(), 0666);
    ::chmod(bin.file("vexil.rc").c_str(), 0664);
    std::string path = bin.path();
    {
        Surroundings s(home.path(), cwd.path(), path.c_str());
        Editor e;
        // Mode 0664 is enough for a refusal: write permission for the group counts, not just for
        // everyone as with 0666 on shared.cmd.
        EXPECT_EQ(var("%startup"), "ERROR");
        EXPECT_EQ(execute_command_line("execute-file shared"), FALSE);
        EXPECT_EQ(var("%ran"), "ERROR");
        EXPECT_EQ(e.message(), "%Not running untrusted startup file " + bin.file("shared.cmd"));
    }
    ::chmod(bin.file("shared.cmd").c_str(), 0644);
    ::chmod(bin.file("vexil.rc").c_str(), 0644);
    // The same files with mode 0644 now run, so the permissions alone made the difference. A new
    // Editor is needed because the startup file is looked for only when one is built.
    Surroundings s(home.path(), cwd.path(), path.c_str());
    Editor e;
    EXPECT_EQ(var("%startup"), "ran");
    EXPECT_EQ(execute_command_line("execute-file shared"), TRUE);
    EXPECT_EQ(var("%ran"), "shared");
}

TEST(CommandFiles, ReadHookRunsWhenACommandFileIsRead) {
    TempDir home;
    home.write("hooked.cmd", "set %body ran\n");
    Surroundings s(home.path(), home.path());
    Editor e;
    run_macro("store-procedure onread\nset %hooked &add %hooked 1\n!endm");
    execute_command_line("set %hooked 0");
    // The hook is set after its procedure is stored and its counter is zeroed, so the 1 below
    // comes from the single read of hooked.cmd.
    execute_command_line("set $readhook onread");
    EXPECT_EQ(execute_command_line("execute-file hooked"), TRUE);
    EXPECT_EQ(var("%hooked"), "1");
    EXPECT_EQ(var("%body"), "ran");
}

TEST(Hooks, ExitHookCanVetoTheExit) {
    TempDir home;
    // The procedure counts its calls. On the first, %asked becomes 1 and the mask 3 keeps just the
    // two lowest bits of $gflags, which holds back the exit. On the second, %asked is 2, the flags
    // are left alone and the editor exits.
    home.write("vexil.rc", "store-procedure stay\n"
                           "  set %asked &add %asked 1\n"
                           "  !if &equal %asked 1\n"
                           "    set $gflags &band $gflags 3\n"
                           "  !endif\n"
                           "!endm\n"
                           "set %asked 0\n"
                           "set $exithook stay\n");
    Surroundings s(home.path(), home.path());
    Editor e;
    e.keys("^X^C");
    EXPECT_FALSE(e.exited());
    e.keys("^X^C");
    EXPECT_TRUE(e.exited());
    EXPECT_EQ(var("%asked"), "2");
}

TEST(Hooks, DeletedProcedureUnsetsTheHookAndAFailingHookIsHarmless) {
    Editor e;
    run_macro("store-procedure bad\nno-such-command\n!endm");
    execute_command_line("set $cmdhook bad");
    // The failing hook does not stop the typed characters (its failure
    // report asks for a key, which takes every other one).
    e.type("abc");
    EXPECT_EQ(e.text(), "ac");
    // The procedure lives in the buffer [bad], so killing that buffer deletes it and must also
    // empty $cmdhook. Otherwise the hook would go on failing and swallow some of the characters
    // typed next.
    EXPECT_EQ(kill_buffer(find_buffer("[bad]", false, 0)), TRUE);
    EXPECT_EQ(var("$cmdhook"), "");
    e.type("-xyz"); // the dash answers the pause still waiting
    EXPECT_EQ(e.text(), "acxyz");
}

} // namespace
