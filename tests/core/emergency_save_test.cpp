// The emergency save writes every changed visible buffer without ever
// overwriting a file, never leaves a short file under a .save name, finds
// another place when the file's directory fails, says where each buffer
// went, and writes an enciphered buffer enciphered.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/emergency_save.hpp"
#include "core/line.hpp"
#include "files/files.hpp"
#include "files/sysio.hpp"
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

// Runs the save in dir as the current directory with HOME at home, and
// returns what it said on standard error.
std::string save_in(const TempDir& dir, const std::string& home, int expected_found) {
    std::string old_dir = std::filesystem::current_path().string();
    std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    remember_home_for_emergency_save();
    EXPECT_EQ(::chdir(dir.path().c_str()), 0);
    EXPECT_EQ(emergency_save(), expected_found);
    testing::internal::CaptureStderr();
    report_emergency_save();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(::chdir(old_dir.c_str()), 0);
    ::setenv("HOME", old_home.c_str(), 1);
    remember_home_for_emergency_save();
    return said;
}

std::vector<std::string> names_in(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(EmergencySave, AFullDiskLeavesNoShortFileAndTheBufferGoesElsewhere) {
    TempDir dir, home;
    Editor e;
    e.type(std::string(200000, 'x'));
    ed.current_buffer->file_name = dir.file("big.txt");
    // The first write is cut short by the full disk, the next one fails.
    sys_inject_fault(SYS_WRITE, 0, ENOSPC, true, 2);
    std::string said = save_in(dir, home.path(), 1);
    sys_clear_faults();
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"quorvex-main.save"});
    EXPECT_EQ(dir.read("quorvex-main.save"), std::string(200000, 'x') + "\n");
    EXPECT_EQ(said, "quorvex: saved main to quorvex-main.save\n");
}

TEST(EmergencySave, TriesTheCurrentDirectoryThenHomeAndSaysWhenNothingWorked) {
    TempDir dir, home;
    Editor e;
    e.type("words");
    ed.current_buffer->file_name = dir.file("no/such/dir/f.txt");
    // The current directory is gone too: only HOME is left.
    TempDir gone;
    std::string gone_path = gone.path();
    std::string old_dir = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(gone_path.c_str()), 0);
    std::filesystem::remove(gone_path);
    ::setenv("HOME", home.path().c_str(), 1);
    remember_home_for_emergency_save();
    EXPECT_EQ(emergency_save(), 1);
    testing::internal::CaptureStderr();
    report_emergency_save();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(home.read("quorvex-main.save"), "words\n");
    EXPECT_EQ(said, "quorvex: saved main to " + home.path() + "/quorvex-main.save\n");

    // With HOME gone as well the buffer is reported as not saved.
    ::setenv("HOME", (gone_path + "/nowhere").c_str(), 1);
    remember_home_for_emergency_save();
    EXPECT_EQ(emergency_save(), 1);
    testing::internal::CaptureStderr();
    report_emergency_save();
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        said.rfind("quorvex: could not save main (" + dir.file("no/such/dir/f.txt") + "): ", 0), 0u)
        << said;
    ASSERT_EQ(::chdir(old_dir.c_str()), 0);
}

TEST(EmergencySave, AnEncipheredBufferIsSavedAsSaveFileWritesIt) {
    TempDir dir, home;
    Editor e;
    e.type("the secret plans");
    line_newline();
    e.type("second line of them");
    Buffer* bp = ed.current_buffer;
    bp->file_name = dir.file("plans.txt");
    bp->modes |= MD_CRYPT;
    bp->crypt_key = prepare_crypt_key("open sesame");
    save_in(dir, home.path(), 1);
    e.keys("^X^S");
    std::string saved = dir.read("plans.txt.save");
    EXPECT_EQ(saved, dir.read("plans.txt"));
    EXPECT_EQ(saved.find("secret"), std::string::npos);
    EXPECT_EQ(saved.size(), std::string("the secret plans\nsecond line of them\n").size());

    // Without a key there is no way to encipher it: it is not written at all.
    e.type("more");
    bp->crypt_key.clear();
    std::string said = save_in(dir, home.path(), 1);
    EXPECT_NE(said.find("could not save main"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(dir.file("plans.txt.save.1")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("quorvex-main.save")));
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

TEST(EmergencySave, ANarrowedBufferIsSavedWholeWithItsLineEnds) {
    TempDir dir, home;
    Editor e;
    e.type("one\rtwo\rthree\rfour");
    Buffer* bp = ed.current_buffer;
    bp->file_name = dir.file("n.txt");
    // As read from a CR LF file whose last line has no line end.
    for (Line* lp = bp->header_line->next(); lp != bp->header_line; lp = lp->next())
        lp->set_end(lp->next() == bp->header_line ? LE_NONE : LE_CRLF);
    e.keys("M-< ^N M-. ^N ^X<");
    ASSERT_NE(bp->flags & BF_NARROWED, 0);
    save_in(dir, home.path(), 1);
    EXPECT_EQ(dir.read("n.txt.save"), "one\r\ntwo\r\nthree\r\nfour");
}

} // namespace
