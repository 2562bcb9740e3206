// Reading never holds up the keyboard nor eats the machine: the abort key
// stops any read and keeps what came, a FIFO is waited on, a pipe is read to
// its end, devices are refused and an over-long line is refused before its
// bytes are gathered.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "files/files.hpp"
#include "support/editor_fixture.hpp"

namespace {

// A pipe holding `bytes`, read through its /dev/fd name as `quorvex <(cmd)`
// does; the write end stays open unless `close_writer`.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe(const std::string& bytes, bool close_writer) {
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        if (close_writer) {
            ::close(fds[1]);
            fds[1] = -1;
        }
    }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    std::string name() const { return "/dev/fd/" + std::to_string(fds[0]); }
};

TEST(Reading, APipeIsReadToItsEnd) {
    Editor e;
    Pipe p("one\ntwo\r\nthree", true);
    EXPECT_EQ(read_into_buffer(p.name(), false), TRUE);
    EXPECT_EQ(e.text(), "one\ntwo\nthree");
    EXPECT_EQ(e.message(), "[Read 3 lines]");
}

TEST(Reading, APipeOrAFifoTakesNoLockAndStaysEditable) {
    // /dev/fd takes no lock directory: locking it used to end in
    // "LOCK ERROR -- No such file or directory" and a VIEW buffer.
    Editor e;
    Pipe p("one\n", true);
    EXPECT_EQ(read_into_buffer(p.name(), true), TRUE);
    EXPECT_EQ(e.message(), "[Read 1 line]");
    EXPECT_FALSE(ed.current_buffer->modes & MD_VIEW);
    TempDir dir;
    std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        (void)!::write(fd, "two\n", 4);
        ::close(fd);
    });
    EXPECT_EQ(read_into_buffer(fifo, true), TRUE);
    writer.join();
    EXPECT_EQ(e.text(), "two");
    EXPECT_FALSE(ed.current_buffer->modes & MD_VIEW);
    EXPECT_FALSE(::access(dir.file("_xlk").c_str(), F_OK) == 0);
}

TEST(Reading, AbortKeyStopsAReadAndKeepsWhatCame) {
    Editor e;
    Pipe p("one\ntwo\n", false); // the writer has more to say, one day
    e.terminal().feed("\x07");
    EXPECT_EQ(read_into_buffer(p.name(), false), ABORT);
    EXPECT_EQ(e.text(), "one\ntwo");
    EXPECT_EQ(e.message(), "[ABORTED, Read 2 lines]");
    EXPECT_TRUE(ed.current_buffer->flags & BF_TRUNCATED);
    e.keys("^X^B");
    EXPECT_NE(e.list_text("[Buffers]").find("#"), std::string::npos);
}

TEST(Reading, AFifoWaitsForItsWriter) {
    TempDir dir;
    std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        // No writer ever: opening does not hang, and the abort key is heard.
        Editor e;
        e.terminal().feed("\x07");
        EXPECT_EQ(read_into_buffer(fifo, false), ABORT);
        EXPECT_EQ(e.text(), "");
    }
    Editor e;
    std::thread writer([&] {
        ::usleep(100 * 1000); // comes late: the reader waits for it
        int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        (void)!::write(fd, "late\n", 5);
        ::close(fd);
    });
    EXPECT_EQ(read_into_buffer(fifo, false), TRUE);
    writer.join();
    EXPECT_EQ(e.text(), "late");
}

TEST(Reading, DevicesAreRefused) {
    Editor e;
    EXPECT_EQ(read_into_buffer("/dev/urandom", false), FALSE);
    EXPECT_EQ(e.message(), "%Cannot read /dev/urandom: not a regular file");
    EXPECT_EQ(e.text(), "");
    EXPECT_TRUE(ed.current_buffer->flags & BF_TRUNCATED); // not saved over without a question
}

TEST(Reading, AnOverLongLineIsRefusedBeforeItIsGathered) {
    TempDir dir;
    // "ok", then a line of more than a gigabyte of NULs (a sparse file).
    int fd = ::open(dir.file("huge").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "ok\n", 3), 3);
    ASSERT_EQ(::ftruncate(fd, (off_t{1} << 30) + 4096), 0);
    ::close(fd);
    Editor e;
    EXPECT_EQ(read_into_buffer(dir.file("huge"), false), TRUE);
    EXPECT_EQ(e.text(), "ok");
    EXPECT_EQ(e.message(), "[LINE TOO LONG, Read 1 line]");
    EXPECT_TRUE(ed.current_buffer->flags & BF_TRUNCATED);
}

} // namespace
