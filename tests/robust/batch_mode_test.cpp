// Batch mode as scripts use it: closed or vanishing standard streams, NUL
// bytes in the input, an exit hook that vetoes the end of input, the read
// report, and the -k key gone from the arguments before any input is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/editor_fixture.hpp"

namespace {

// Runs a shell command line in dir; returns the exit status (-1 when the
// command did not exit on its own).
int run_in(const TempDir& dir, const std::string& command) {
    std::string line = "cd '" + dir.path() + "' && " + command;
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string Q = QUORVEX_BINARY;

TEST(BatchMode, AClosedStandardErrorIsNeverTakenByAFile) {
    TempDir dir;
    dir.write("p.txt", "base\n");
    EXPECT_EQ(run_in(dir, "printf 'EDIT\\030\\023' | " + Q + " --batch p.txt 2>&-"), 0);
    EXPECT_EQ(dir.read("p.txt"), "EDITbase\n");
    dir.write("q.txt", "base\n");
    EXPECT_EQ(run_in(dir, "printf 'X\\030\\023' | " + Q + " --batch q.txt >&- 2>&-"), 0);
    EXPECT_EQ(dir.read("q.txt"), "Xbase\n");
}

TEST(BatchMode, AReaderThatGoesAwayDoesNotKillTheEditor) {
    TempDir dir;
    dir.write("w.txt", "hi\n");
    // Thousands of messages into a pipe whose reader took 20 bytes and left.
    std::string keys;
    for (int i = 0; i < 3000; ++i) keys += "x\x18=";
    dir.write("keys", keys + "\x18\x13");
    EXPECT_EQ(run_in(dir, "bash -c 'set -o pipefail; " + Q +
                              " --batch w.txt <keys 2>&1 | head -c 20 >/dev/null'"),
              0);
    EXPECT_EQ(dir.read("w.txt"), std::string(3000, 'x') + "hi\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("_xlk")));
}

TEST(BatchMode, ANulByteIsControlSpaceAndTheRestOfTheInputRuns) {
    TempDir dir;
    EXPECT_EQ(run_in(dir, "printf 'a\\000b\\030\\023' | " + Q + " --batch z.txt 2>/dev/null"), 0);
    EXPECT_EQ(dir.read("z.txt"), "ab\n");
}

TEST(BatchMode, AnExitVetoedAtTheEndOfInputEndsWithStatusOne) {
    TempDir dir;
    dir.write("veto.cmd", "store-procedure veto\n  set $gflags 1\n!endm\nset $exithook veto\n");
    EXPECT_EQ(run_in(dir, "printf 'abc' | timeout 10 " + Q + " --batch @veto.cmd 2>/dev/null"), 1);
    // An exit-vexil vetoed while input remains goes on with that input.
    dir.write("f.txt", "");
    EXPECT_EQ(run_in(dir, "printf '\\030\\003typed\\030\\023' | timeout 10 " + Q +
                              " --batch @veto.cmd f.txt 2>/dev/null"),
              1);
    EXPECT_EQ(dir.read("f.txt"), "typed\n");
}

TEST(BatchMode, TheReadReportComesOnce) {
    TempDir dir;
    dir.write("r.txt", "one\ntwo\n");
    EXPECT_EQ(run_in(dir, "printf '' | " + Q + " --batch r.txt 2>err.txt"), 0);
    EXPECT_EQ(dir.read("err.txt"), "[Reading file]\n[Read 2 lines]\n");
}

TEST(BatchMode, TheKeyIsGoneFromTheArgumentsBeforeInputIsRead) {
    TempDir dir;
    int keys[2], errors[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::pipe(errors), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(keys[0], 0);
        ::dup2(errors[1], 2);
        ::close(keys[1]);
        ::close(errors[0]);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(99);
        ::execl(Q.c_str(), Q.c_str(), "--batch", "-kSECRETKEY", "k.txt",
                static_cast<char*>(nullptr));
        ::_exit(98);
    }
    ::close(keys[0]);
    ::close(errors[1]);
    // The editor has opened its file and now waits for keys.
    std::string said;
    char c;
    while (said.find("[New file]") == std::string::npos && ::read(errors[0], &c, 1) == 1) said += c;
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::stringstream args;
    args << cmdline.rdbuf();
    EXPECT_EQ(args.str().find("SECRETKEY"), std::string::npos);
    EXPECT_NE(args.str().find("k.txt"), std::string::npos);
    ::close(keys[1]);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
