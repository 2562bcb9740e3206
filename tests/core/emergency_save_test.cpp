// The emergency save writes every changed visible buffer without ever
// overwriting a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/buffer.hpp"
#include "core/emergency_save.hpp"
#include "core/line.hpp"
#include "input/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(EmergencySave, WritesChangedBuffersBesideTheirFilesWithoutOverwriting) {
    TempDir dir;
    Editor e;
    e.type("first line");
    line_newline();
    e.type("second");
    ed.current_buffer->file_name = dir.file("notes.txt");
    dir.write("notes.txt.save", "older save");
    Buffer* unnamed = find_buffer("scratch/pad", true, 0);
    switch_buffer(unnamed);
    e.type("no file here");
    std::string old_dir = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);

    EXPECT_EQ(emergency_save(), 2);
    EXPECT_EQ(dir.read("notes.txt.save"), "older save");
    EXPECT_EQ(dir.read("notes.txt.save.1"), "first line\nsecond\n");
    EXPECT_EQ(dir.read("quorvex-scratch_pad.save"), "no file here\n");
    struct stat st;
    ASSERT_EQ(::stat(dir.file("notes.txt.save.1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::chdir(old_dir.c_str()), 0);
}

TEST(EmergencySave, UnchangedAndInvisibleBuffersAreLeftAlone) {
    TempDir dir;
    Editor e;
    e.type("text");
    ed.current_buffer->flags &= ~BF_CHANGED;
    std::string old_dir = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    EXPECT_EQ(emergency_save(), 0);
    ASSERT_EQ(::chdir(old_dir.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
