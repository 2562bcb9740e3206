// Start-up: command-line options, file arguments and batch mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/buffer.hpp"
#include "input/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(Startup, CreatesMainAndTheInvisibleListBuffers) {
    Editor e;
    EXPECT_EQ(ed.current_buffer->name, "main");
    for (const char* name : {"[Buffers]", "[Screens]", "[Undos]"}) {
        Buffer* bp = find_buffer(name, false, 0);
        ASSERT_NE(bp, nullptr) << name;
        EXPECT_TRUE(bp->flags & BF_INVISIBLE);
    }
    EXPECT_EQ(ed.current_screen->name, "MAIN");
}

TEST(Startup, FileArgumentsBecomeBuffersAndTheFirstReplacesMain) {
    Editor e(24, 80, {"-v", "alpha.txt", "-c", "dir/beta.c"});
    EXPECT_EQ(find_buffer("main", false, 0), nullptr);
    Buffer* alpha = find_buffer("alpha.txt", false, 0);
    Buffer* beta = find_buffer("beta.c", false, 0);
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(ed.current_buffer, alpha);
    EXPECT_TRUE(alpha->modes & MD_VIEW);
    EXPECT_FALSE(beta->modes & MD_VIEW);
    EXPECT_EQ(beta->file_name, "dir/beta.c");
    EXPECT_TRUE(alpha->active);
    EXPECT_FALSE(beta->active); // read when first shown
}

TEST(Startup, GotoAndSearchTogetherAreRefused) {
    Editor e(24, 80, {"-g3", "-sfoo"});
    EXPECT_EQ(e.message(), "[Can not search and goto at the same time!]");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 0);
}

TEST(Startup, OptionLettersInEitherCase) {
    Editor e(24, 80, {"-R"});
    EXPECT_TRUE(ed.restricted_mode);
}

TEST(Startup, BatchModeRunsKeysFromStandardInputAndExitsZero) {
    std::string command = std::string("printf 'hello world' | ") + QUORVEX_BINARY + " --batch";
    EXPECT_EQ(std::system(command.c_str()), 0);
    command = std::string("printf '\\033' | ") + QUORVEX_BINARY + " --batch";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(Startup, BatchModeExitStatusFollowsExitVexil) {
    // ESC 3 ^X^C: exit-vexil with the argument 3.
    std::string command = std::string("printf '\\0333\\030\\003' | ") + QUORVEX_BINARY + " --batch";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(Startup, HelpAndVersionPrintAndExitZero) {
    EXPECT_EQ(std::system((std::string(QUORVEX_BINARY) + " --help >/dev/null").c_str()), 0);
    EXPECT_EQ(std::system((std::string(QUORVEX_BINARY) + " --version >/dev/null").c_str()), 0);
}

TEST(Startup, RefusesToRunWithoutATerminal) {
    std::string command = std::string(QUORVEX_BINARY) + " </dev/null >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
