// File locks between editors: the question when someone else holds a file,
// silent takeover of a dead editor's lock, and nothing left after exit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "files/lock.hpp"
#include "support/editor_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// Fixes the host name the locks record, for the length of a test.
class HostName {
  public:
    explicit HostName(const char* name) {
        // The value is copied before setenv runs, because the pointer from getenv may not survive
        // the change.
        if (const char* old = std::getenv("HOST")) saved_ = old, had_ = true;
        ::setenv("HOST", name, 1);
    }
    // Puts the environment back as it was. If HOST was not set before, it is removed and not left
    // with some value.
    ~HostName() {
        if (had_)
            ::setenv("HOST", saved_.c_str(), 1);
        else
            ::unsetenv("HOST");
    }

  private:
    std::string saved_;
    // saved_ alone cannot tell whether HOST was set at all.
    bool had_ = false;
};

// Gives the id of a process that has ended. The waitpid matters: until it is reaped, an ended
// child keeps its entry and would still seem to exist. The child leaves with _exit, so it runs
// none of the test program's exit handlers.
pid_t dead_pid() {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// `after` answers whatever is asked once the file name is in, such as the "n" or "y" to the lock
// question.
void find_file(Editor& e, const std::string& path, const std::string& after = "") {
    e.type(Editor::encode_script("^X^F") + path + "\r" + after);
}

bool asked(const Editor& e) {
    return std::any_of(e.messages().begin(), e.messages().end(),
                       [](const std::string& m) { return m.rfind("File in use by ", 0) == 0; });
}

TEST(Lock, FileLockedByAnotherLiveEditorAsks) {
    HostName host("here");
    TempDir dir;
    dir.write("f", "text\n");
    fs::create_directory(dir.file("_xlk"));
    // The parent process is certainly alive and is not this one, so the lock is neither stale nor
    // the editor's own. The host line matches HostName above.
    dir.write("_xlk/f", std::to_string(::getppid()) + "\nann\nhere\nMon Dec 21 02:57:46 2026\n");
    {
        Editor e;
        find_file(e, dir.file("f"), "n");
        EXPECT_TRUE(std::find(e.messages().begin(), e.messages().end(),
                              "File in use by ann@here at Mon Dec 21 02:57:46 2026, overide? "
                              "[y/n]? ") != e.messages().end());
        EXPECT_EQ(e.text(), "text"); // read all the same, for viewing
        EXPECT_TRUE(ed.current_buffer->modes & MD_VIEW);
    }
    {
        // The first Editor is gone by now, and the foreign lock is still there, so the question
        // comes again. This time "y" allows editing.
        Editor e;
        find_file(e, dir.file("f"), "y");
        EXPECT_FALSE(ed.current_buffer->modes & MD_VIEW);
    }
    // Saying yes does not take the other editor's lock away.
    EXPECT_EQ(dir.read("_xlk/f").rfind(std::to_string(::getppid()) + "\nann\n", 0), 0u);
}

// `asks` stands for two results: whether the question comes up and, as it is answered "n", whether
// the buffer ends in VIEW mode.
struct StaleCase {
    const char* name;
    const char* recorded_host;
    bool asks;
};

// A process id means something only on its own host. So a dead one recorded "here" proves the lock
// stale, while the same kind of id recorded "there" proves nothing, and the user has to decide.
TEST(Lock, DeadEditorsLockIsTakenOverOnlyOnThisHost) {
    HostName host("here");
    const StaleCase cases[] = {{"this host", "here", false}, {"another host", "there", true}};
    for (const StaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("f", "text\n");
        fs::create_directory(dir.file("_xlk"));
        dir.write("_xlk/f", std::to_string(dead_pid()) + "\nbob\n" + c.recorded_host + "\nthen\n");
        Editor e;
        find_file(e, dir.file("f"), "n");
        EXPECT_EQ(asked(e), c.asks);
        EXPECT_EQ(bool(ed.current_buffer->modes & MD_VIEW), c.asks);
        if (!c.asks) {
            // After the takeover the first line of the lock is this process's id.
            EXPECT_EQ(dir.read("_xlk/f").rfind(std::to_string(::getpid()) + "\n", 0), 0u);
        }
    }
}

TEST(Lock, ReleasedNewestFirstAndTheDirectoryGoesWithTheLast) {
    TempDir dir;
    dir.write("a", "a\n");
    dir.write("b", "b\n");
    Editor e;
    find_file(e, dir.file("a"));
    find_file(e, dir.file("b"));
    e.type(Editor::encode_script("^X^R") + dir.file("b") + "\r"); // already held: no question
    EXPECT_FALSE(asked(e));
    EXPECT_TRUE(fs::exists(dir.file("_xlk/a")));
    EXPECT_TRUE(fs::exists(dir.file("_xlk/b")));
    std::string lock = dir.read("_xlk/a");
    // One line end each for the process id, the user, the host and the time.
    EXPECT_EQ(std::count(lock.begin(), lock.end(), '\n'), 4);
    // Removes both locks, and the lock directory too, as nothing is left in it.
    EXPECT_EQ(unlock_all(), TRUE);
    EXPECT_FALSE(fs::exists(dir.file("_xlk")));
}

TEST(Lock, ErrorsNameTheSystemError) {
    TempDir dir;
    Editor e;
    // The lock directory cannot be made where a plain file stands in for
    // the directory.
    dir.write("plain", "");
    find_file(e, dir.file("plain/f"));
    // 20 is ENOTDIR on Linux, and 21 below is EISDIR. In the first case the file is opened in VIEW
    // mode, since no lock could be had.
    EXPECT_TRUE(std::find(e.messages().begin(), e.messages().end(),
                          "LOCK ERROR --  - Error # 20") != e.messages().end());
    EXPECT_TRUE(ed.current_buffer->modes & MD_VIEW);
    dir.write("g", "g\n");
    fs::create_directory(dir.file("_xlk"));
    fs::create_directory(dir.file("_xlk/g")); // a lock "file" that cannot be read
    find_file(e, dir.file("g"));
    EXPECT_TRUE(std::find(e.messages().begin(), e.messages().end(),
                          "LOCK ERROR -- Can not read lock file - Error # 21") !=
                e.messages().end());
}

TEST(Lock, SecondEditorProcessIsAsked) {
    TempDir dir;
    dir.write("f", "text\n");
    // `ready` carries a byte from the child to the parent, `go` one from the parent to the child.
    // They put the steps in order: lock taken, second editor asked, lock released.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // The fork comes before the parent has an Editor, so each process builds its own.
    pid_t other = ::fork();
    if (other == 0) {
        // The other editor: takes the lock, waits to be told, leaves.
        Editor e;
        find_file(e, dir.file("f"));
        char c = 'r';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        if (::read(go[0], &c, 1) != 1) ::_exit(1);
        ::_exit(unlock_all() == TRUE ? 0 : 1);
    }
    char c;
    // Blocks until the child has the lock. Without this wait the second editor could open the file
    // first and would not be asked.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_TRUE(fs::exists(dir.file("_xlk/f")));
    {
        Editor e;
        find_file(e, dir.file("f"), "n");
        EXPECT_TRUE(asked(e));
        EXPECT_TRUE(ed.current_buffer->modes & MD_VIEW);
    }
    // Lets the child go on to unlock_all and exit. The status checked below is 0 only if the
    // unlocking returned TRUE.
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    int status = -1;
    ::waitpid(other, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(dir.file("_xlk")));
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

TEST(Lock, NothingIsLeftAfterTheEditorExits) {
    TempDir dir;
    dir.write("f", "text\n");
    // The octal codes \030 and \023 are ^X and ^S, so the input is a typed "x" and a save, and
    // then it ends. The status is that of the last command in the pipe, the editor itself.
    std::string command = "printf 'x\\030\\023' | " + std::string(QUORVEX_BINARY) + " --batch '" +
                          dir.file("f") + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(dir.read("f"), "xtext\n");
    EXPECT_FALSE(fs::exists(dir.file("_xlk")));
}

} // namespace
