// Start-up: command-line options, file arguments and batch mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/window.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(Startup, CreatesMainAndTheInvisibleListBuffers) {
    Editor e;
    EXPECT_EQ(ed.current_buffer->name, "main");
    for (const char* name : {"[Buffers]", "[Screens]", "[Undos]"}) {
        // The false argument asks for a look-up without creation, so a list buffer that start-up
        // did not make comes back null instead of being made by the test itself.
        Buffer* bp = find_buffer(name, false, 0);
        // Stops the test here on null, because the next check reads flags through the pointer.
        ASSERT_NE(bp, nullptr) << name;
        EXPECT_TRUE(bp->flags & BF_INVISIBLE);
    }
    EXPECT_EQ(ed.current_screen->name, "MAIN");
}

TEST(Startup, FileArgumentsBecomeBuffersAndTheFirstReplacesMain) {
    // Each letter option holds for the files after it until another replaces it: -v puts alpha.txt
    // in view mode, and -c ends that before beta.c. A buffer is named after the last part of its
    // path, so dir/beta.c is looked up as beta.c while file_name keeps the directory.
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
    // With both options refused, neither is carried out and the point stays at the start: lines
    // count from 1, offsets from 0.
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
    // A pipeline's status is that of its last command, so 0 here speaks for the editor and not for
    // printf.
    EXPECT_EQ(std::system(command.c_str()), 0);
    command = std::string("printf '\\033' | ") + QUORVEX_BINARY + " --batch";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(Startup, BatchModeExitStatusFollowsExitVexil) {
    // ESC 3 ^X^C: exit-vexil with the argument 3.
    std::string command = std::string("printf '\\0333\\030\\003' | ") + QUORVEX_BINARY + " --batch";
    // printf reads at most three octal digits after the backslash, so \0333 is ESC followed by the
    // digit 3, not one larger code.
    int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so this is asserted first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(Startup, HelpAndVersionPrintAndExitZero) {
    EXPECT_EQ(std::system((std::string(QUORVEX_BINARY) + " --help >/dev/null").c_str()), 0);
    EXPECT_EQ(std::system((std::string(QUORVEX_BINARY) + " --version >/dev/null").c_str()), 0);
}

TEST(Startup, RefusesToRunWithoutATerminal) {
    // Both standard input and standard output are redirected, so neither can pass for a terminal.
    std::string command = std::string(QUORVEX_BINARY) + " </dev/null >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace

namespace {

struct PlaceCase {
    const char* arg; // "%s" stands for the directory
    int line;
    int offset;
    const char* file_name; // the buffer's file name, under the directory
};

// FILE:LINE and FILE:LINE:COL open the file there; a name that exists as
// typed, or whose FILE part does not, is a plain file name.
TEST(Startup, FileLineArgumentsOpenTheFileAtThatPlace) {
    TempDir dir;
    dir.write("f.txt", "one\ntwo\nthree four\n");
    dir.write("g:2", "real file with a colon\n");
    const PlaceCase cases[] = {
        {"%s/f.txt:3", 3, 0, "f.txt"},   {"%s/f.txt:3:7", 3, 6, "f.txt"},
        {"%s/f.txt:2:", 2, 0, "f.txt"},  {"%s/f.txt:3:7:", 3, 6, "f.txt"},
        {"%s/f.txt:99", 3, 0, "f.txt"},  {"%s/f.txt:2:99", 2, 3, "f.txt"},
        {"%s/g:2", 1, 0, "g:2"},         {"%s/new.txt:5", 1, 0, "new.txt:5"},
        {"%s/f.txt:x", 1, 0, "f.txt:x"}, {"%s/f.txt::3", 1, 0, "f.txt::3"},
    };
    for (const PlaceCase& c : cases) {
        std::string arg = c.arg;
        // Replaces exactly the first two characters, so every arg in the table must begin with %s.
        arg.replace(0, 2, dir.path());
        Editor e(24, 80, {arg});
        EXPECT_EQ(e.buffer()->file_name, dir.file(c.file_name)) << arg;
        EXPECT_EQ(e.line(), c.line) << arg;
        EXPECT_EQ(e.offset(), c.offset) << arg;
    }
}

// A later file keeps its place until it is first shown; -g still rules the
// first one.
TEST(Startup, FileLinePlaceWaitsForTheBufferToBeShown) {
    TempDir dir;
    dir.write("a.txt", "a1\na2\n");
    dir.write("b.txt", "b1\nb2\nb3\n");
    Editor e(24, 80, {"-g2", dir.file("a.txt:1"), dir.file("b.txt:3:2")});
    EXPECT_EQ(e.line(), 2);
    e.keys("^XX");
    EXPECT_EQ(e.buffer()->name, "b.txt");
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.offset(), 1);
}

} // namespace
