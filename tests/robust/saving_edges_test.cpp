// Saving where the ordinary safe save cannot work: pipes and devices,
// directories that take no new file, write-protected files, and files that
// belong to someone else. What runs as another user runs in a child process
// that gives up root first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "files/sysio.hpp"
#include "support/editor_fixture.hpp"

namespace {

constexpr uid_t NOBODY = 65534;

struct stat stat_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// Runs `body` in a child process as the unprivileged user; the child's exit
// status is body's result (0 for success), its complaints go to stderr.
template <class Body> void as_nobody(Body body) {
    EXPECT_EXIT(
        {
            if (::getuid() == 0 && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) std::_Exit(90);
            std::_Exit(body());
        },
        ::testing::ExitedWithCode(0), "");
}

int complain(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    return 1;
}

TEST(SavingEdges, FifoAndDeviceAreWrittenInPlace) {
    TempDir dir;
    std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    Editor e;
    e.type("into the pipe");
    e.keys("^X^W " + fifo + " RET");
    reader.join();
    EXPECT_EQ(received, "into the pipe\n");
    EXPECT_TRUE(S_ISFIFO(stat_of(fifo).st_mode));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1); // no temporary copy beside it

    e.keys("^X^W /dev/null RET");
    EXPECT_EQ(e.message(), "[Wrote 1 line]");
    EXPECT_TRUE(S_ISCHR(stat_of("/dev/null").st_mode));
}

// The directory belongs to root and takes no new file from nobody; the file
// in it is nobody's and writable.
struct LockedDirectory {
    TempDir dir;
    std::string file = dir.file("f");
    LockedDirectory() {
        dir.write("f", "old text\n");
        ::chmod(dir.path().c_str(), 0755);
        [[maybe_unused]] int r = ::chown(file.c_str(), NOBODY, NOBODY);
        if (::getuid() != 0) ::chmod(dir.path().c_str(), 0555);
    }
    ~LockedDirectory() { ::chmod(dir.path().c_str(), 0700); }
};

TEST(SavingEdges, FileInAnUnwritableDirectoryIsWrittenInPlace) {
    LockedDirectory locked;
    ino_t inode = stat_of(locked.file).st_ino;
    as_nobody([&] {
        Editor e(24, 80, {locked.file});
        // No lock can be taken in that directory, which opens the file for
        // viewing; the user turns that off to save.
        e.keys("^X^M VIEW RET");
        e.type("new ");
        e.keys("^X^S");
        return e.message() == "[Wrote 1 line]" ? 0 : complain("message", e.message());
    });
    EXPECT_EQ(locked.dir.read("f"), "new old text\n");
    EXPECT_EQ(stat_of(locked.file).st_ino, inode);
}

TEST(SavingEdges, FailedWriteInPlacePutsTheOldTextBack) {
    const struct {
        const char* name;
        SysOp op;
        bool short_write;
        int failing_calls;
    } faults[] = {
        {"disk full midway", SYS_WRITE, true, 2},
        {"fsync fails", SYS_FSYNC, false, 1},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        LockedDirectory locked;
        as_nobody([&] {
            Editor e(24, 80, {locked.file});
            e.keys("^X^M VIEW RET");
            e.type("new ");
            // Only the save itself fails; putting the old text back works.
            sys_inject_fault(f.op, 0, ENOSPC, f.short_write, f.failing_calls);
            e.keys("^X^S");
            sys_clear_faults();
            if (!(ed.current_buffer->flags & BF_CHANGED)) return complain("buffer", "unchanged");
            return e.message() == "Write I/O error" ? 0 : complain("message", e.message());
        });
        EXPECT_EQ(locked.dir.read("f"), "old text\n");
    }
}

TEST(SavingEdges, ReadOnlyFileIsRefused) {
    TempDir dir;
    dir.write("f", "protected\n");
    ::chmod(dir.path().c_str(), 0777);
    ::chmod(dir.file("f").c_str(), 0444);
    [[maybe_unused]] int r = ::chown(dir.file("f").c_str(), NOBODY, NOBODY);
    for (bool safe : {true, false}) {
        SCOPED_TRACE(safe ? "safe save" : "in place");
        as_nobody([&] {
            Editor e(24, 80, {dir.file("f")});
            settings.ssave = safe;
            e.type("x");
            e.keys("^X^S");
            return e.message() == "Cannot open file for writing" ? 0
                                                                 : complain("message", e.message());
        });
        EXPECT_EQ(dir.read("f"), "protected\n");
    }
    ::chmod(dir.path().c_str(), 0700);
}

TEST(SavingEdges, SetIdBitsStayOffAReplacementMadeByAnotherUser) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    TempDir dir;
    dir.write("tool", "#!/bin/sh\n");
    ::chmod(dir.path().c_str(), 0777);
    ::chmod(dir.file("tool").c_str(), 06777); // root's, writable by all
    as_nobody([&] {
        Editor e(24, 80, {dir.file("tool")});
        e.type("# ");
        e.keys("^X^S");
        return e.message() == "[Wrote 1 line]" ? 0 : complain("message", e.message());
    });
    struct stat st = stat_of(dir.file("tool"));
    EXPECT_EQ(dir.read("tool"), "# #!/bin/sh\n");
    EXPECT_EQ(st.st_mode & (S_ISUID | S_ISGID), 0u);
    EXPECT_EQ(st.st_mode & 0777, 0777u);
    ::chmod(dir.path().c_str(), 0700);
}

TEST(SavingEdges, RootKeepsAnotherUsersOwnerAndGroup) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to write a file of another user";
    TempDir dir;
    dir.write("f", "theirs\n");
    ASSERT_EQ(::chown(dir.file("f").c_str(), NOBODY, NOBODY), 0);
    ::chmod(dir.file("f").c_str(), 02640);
    Editor e(24, 80, {dir.file("f")});
    e.type("edited ");
    e.keys("^X^S");
    struct stat st = stat_of(dir.file("f"));
    EXPECT_EQ(dir.read("f"), "edited theirs\n");
    EXPECT_EQ(st.st_uid, NOBODY);
    EXPECT_EQ(st.st_gid, NOBODY);
    EXPECT_EQ(st.st_mode & 07777, 02640u); // owner kept, so the set-id bit may stay
}

} // namespace
