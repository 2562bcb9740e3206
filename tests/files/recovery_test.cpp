// Recovery files: written beside the file after 300 changes or $recover
// seconds of idle time, holding what a save would write (enciphered for
// CRYPT), never through a link, removed when the buffer is saved or its
// changes are given up, and offered when a newer one is found on opening.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "files/files.hpp"
#include "files/recovery.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Runs the recovery work as the terminal would while waiting, `idle_ms`
// after the last key, until nothing more is due.
void wait_idle(long idle_ms, bool (*key_waiting)() = nullptr) {
    long now = monotonic_ms() + idle_ms;
    for (int i = 0; i < 100000 && recovery_due_ms(now) == 0; ++i) recovery_run(now, key_waiting);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(Recovery, ThreeHundredChangesWriteWhatASaveWouldWrite) {
    TempDir dir;
    dir.write("f.txt", "old text\r\nsecond\r\n");
    Editor e(24, 80, {dir.file("f.txt")});
    std::string rec = dir.file(".f.txt.qv-recover");
    e.type(std::string(RECOVER_CHANGES - 5, 'x'));
    wait_idle(0);
    EXPECT_FALSE(exists(rec)) << "written before 300 changes";
    e.type(std::string(5, 'y'));
    wait_idle(0);
    ASSERT_TRUE(exists(rec));
    struct stat st;
    ASSERT_EQ(::stat(rec.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string copy = dir.read(".f.txt.qv-recover");
    EXPECT_EQ(copy, std::string(295, 'x') + "yyyyyold text\r\nsecond\r\n");
    // Saving makes it go.
    e.keys("^X^S");
    EXPECT_EQ(dir.read("f.txt"), copy);
    e.keys("^F");
    EXPECT_FALSE(exists(rec));
}

TEST(Recovery, IdleTimeWritesItAndZeroTurnsItOff) {
    TempDir dir;
    dir.write("g.txt", "text\n");
    Editor e(24, 80, {dir.file("g.txt")});
    std::string rec = dir.file(".g.txt.qv-recover");
    e.type("a few words ");
    EXPECT_GT(recovery_due_ms(monotonic_ms()), 25000);
    wait_idle(10000);
    EXPECT_FALSE(exists(rec));
    wait_idle(31000);
    EXPECT_EQ(dir.read(".g.txt.qv-recover"), "a few words text\n");
    // Nothing new to write: nothing is due.
    EXPECT_EQ(recovery_due_ms(monotonic_ms() + 60000), -1);

    e.keys("M-X set RET $recover RET 0 RET");
    e.type("more ");
    EXPECT_EQ(recovery_due_ms(monotonic_ms() + 60000), -1);
    wait_idle(60000);
    EXPECT_EQ(dir.read(".g.txt.qv-recover"), "a few words text\n");
}

TEST(Recovery, AnEncipheredBufferGetsAnEncipheredCopy) {
    TempDir dir;
    Editor e(24, 80, {"-kopen sesame", dir.file("s.txt")});
    e.type("secret plans");
    wait_idle(31000);
    std::string copy = dir.read(".s.txt.qv-recover");
    EXPECT_EQ(copy.find("secret"), std::string::npos);
    e.keys("^X^S");
    EXPECT_EQ(dir.read("s.txt"), copy);
}

TEST(Recovery, DiscardedChangesAndANormalExitTakeTheCopyAway) {
    TempDir dir;
    dir.write("a.txt", "a\n");
    dir.write("b.txt", "b\n");
    Editor e(24, 80, {dir.file("a.txt"), dir.file("b.txt")});
    e.type("changed ");
    wait_idle(31000);
    ASSERT_TRUE(exists(dir.file(".a.txt.qv-recover")));
    // Switch away and kill the buffer, giving up its changes.
    e.keys("^XX");
    e.keys("^XK a.txt RET y");
    EXPECT_EQ(find_buffer("a.txt", false, 0), nullptr);
    EXPECT_FALSE(exists(dir.file(".a.txt.qv-recover")));

    e.type("also ");
    wait_idle(31000);
    ASSERT_TRUE(exists(dir.file(".b.txt.qv-recover")));
    e.keys("^X^C y");
    EXPECT_TRUE(e.exited());
    EXPECT_FALSE(exists(dir.file(".b.txt.qv-recover")));
}

TEST(Recovery, ALinkAtTheNameIsReplacedNotFollowed) {
    TempDir dir;
    dir.write("victim", "keep me\n");
    ASSERT_EQ(::symlink(dir.file("victim").c_str(), dir.file(".l.txt.qv-recover").c_str()), 0);
    Editor e(24, 80, {dir.file("l.txt")});
    e.type("new");
    wait_idle(31000);
    EXPECT_EQ(dir.read("victim"), "keep me\n");
    EXPECT_EQ(dir.read(".l.txt.qv-recover"), "new\n");
}

TEST(Recovery, ADirectoryThatTakesNoFileLeavesNothingDueWhileWaiting) {
    TempDir dir;
    dir.write("plain", "a file, not a directory\n");
    Editor e;
    e.buffer()->file_name = dir.file("plain/f.txt");
    e.type("text");
    long later = monotonic_ms() + 31000;
    EXPECT_EQ(recovery_due_ms(later), 0);
    recovery_run(later, nullptr);
    // Nothing to do until the next change: the wait for a key is a wait.
    EXPECT_EQ(recovery_due_ms(later), -1);
}

TEST(Recovery, PiecesStopForKeysAndAChangeMeanwhileStartsAgain) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
    dir.write("big.txt", text);
    Editor e(24, 80, {dir.file("big.txt")});
    e.type("X");
    // A key always waiting: each piece writes a few lines only.
    long now = monotonic_ms() + 31000;
    recovery_run(now, [] { return true; });
    EXPECT_EQ(recovery_due_ms(now), 0) << "the copy should still be under way";
    EXPECT_FALSE(exists(dir.file(".big.txt.qv-recover")));
    e.type("Y");
    wait_idle(31000, [] { return true; });
    EXPECT_EQ(dir.read(".big.txt.qv-recover"), "XY" + text);
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".qv-recover.") != std::string::npos) ++leftovers;
    EXPECT_EQ(leftovers, 0);
}

// Makes path's modification time `seconds` from now.
void touch(const std::string& path, int seconds) {
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec += seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

TEST(Recovery, ANewerCopyIsOfferedOnOpening) {
    struct Case {
        int age; // of the recovery file against the file, in seconds
        const char* answer;
        const char* text;
        bool changed;
    } cases[] = {
        {+60, "y", "recovered text", true},
        {+60, "n", "file text", false},
        {-60, "", "file text", false}, // older: no question
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.age) + c.answer);
        TempDir dir;
        dir.write("h.txt", "file text\n");
        dir.write(".h.txt.qv-recover", "recovered text\n");
        touch(dir.file(".h.txt.qv-recover"), c.age);
        Editor e;
        e.keys(std::string("^X^F ") + dir.file("h.txt") + " RET " + c.answer);
        bool asked = false;
        for (const std::string& m : e.messages())
            if (m.rfind("Recovery file found (", 0) == 0 &&
                m.find(")..use it [y/n]? ") != std::string::npos)
                asked = true;
        EXPECT_EQ(asked, c.age > 0);
        EXPECT_EQ(e.text(), c.text);
        EXPECT_EQ(e.buffer()->file_name, dir.file("h.txt"));
        EXPECT_EQ((e.buffer()->flags & BF_CHANGED) != 0, c.changed);
        EXPECT_TRUE(exists(dir.file(".h.txt.qv-recover")));
    }
}

} // namespace
