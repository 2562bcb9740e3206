// The file I/O layer: how bytes on disk become lines and lines become bytes,
// and how it reports the failures a real disk produces.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/fileio.hpp"
#include "files/sysio.hpp"
#include "input/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

struct ReadResult {
    std::vector<std::string> lines;
    int last_status;
    FileShape shape;
};

ReadResult read_lines(const std::string& path) {
    ReadResult r{};
    EXPECT_EQ(file_open_read(path), FIO_OK);
    size_t length;
    while ((r.last_status = file_get_line(length)) == FIO_OK)
        r.lines.emplace_back(file_line(), length);
    r.shape = file_shape();
    file_close();
    return r;
}

using Lines = std::vector<std::string>;

struct ReadCase {
    const char* name;
    std::string bytes;
    Lines lines;
    bool final_newline;
    bool crlf;
};

TEST(FileRead, LineEndsAndBytesKept) {
    const std::string block_edge(256 * 1024 - 1, 'x'); // CR last in a block, LF first in the next
    const ReadCase cases[] = {
        {"crlf pair is one line end", "a\r\nb", {"a", "b"}, false, true},
        {"lone cr ends a line", "a\rb\r", {"a", "b"}, true, false},
        {"cr cr lf gives an empty line", "a\r\r\nb\n", {"a", "", "b"}, true, false},
        {"lf file", "x\ny\n", {"x", "y"}, true, false},
        {"empty file", "", {}, true, false},
        {"single line end", "\n", {""}, true, false},
        {"nul inside a line", std::string("a\0b\n", 4), {std::string("a\0b", 3)}, true, false},
        {"ctrl-z is data",
         "a\x1a"
         "b\nc\n",
         {"a\x1a"
          "b",
          "c"},
         true,
         false},
        {"300-byte line",
         std::string(300, 'q') + "\nz\n",
         {std::string(300, 'q'), "z"},
         true,
         false},
        {"crlf across blocks", block_edge + "\r\ny\r\n", {block_edge, "y"}, true, true},
        {"mixed ends are not crlf", "a\r\nb\n", {"a", "b"}, true, false},
    };
    TempDir dir;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("f", c.bytes);
        ReadResult r = read_lines(dir.file("f"));
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.last_status, FIO_EOF);
        EXPECT_EQ(r.shape.final_newline, c.final_newline);
        EXPECT_EQ(r.shape.uses_crlf(), c.crlf);
    }
}

TEST(FileRead, CipherOffIsTheDefaultAndEofRepeats) {
    TempDir dir;
    dir.write("f", "last");
    ASSERT_EQ(file_open_read(dir.file("f")), FIO_OK);
    size_t length;
    EXPECT_EQ(file_get_line(length), FIO_OK);
    EXPECT_EQ(std::string(file_line(), length), "last");
    EXPECT_EQ(file_get_line(length), FIO_EOF);
    EXPECT_EQ(file_get_line(length), FIO_EOF);
    EXPECT_EQ(file_close(), FIO_OK);
}

TEST(FileRead, OpenFailuresAreTold) {
    Editor e;
    TempDir dir;
    EXPECT_EQ(file_open_read(dir.file("missing")), FIO_NOT_FOUND);
    EXPECT_EQ(file_open_read(dir.path()), FIO_ERROR); // a directory is no text file
    EXPECT_EQ(file_open_error(), EISDIR);
}

TEST(FileRead, ReadErrorStopsWithMessage) {
    Editor e;
    TempDir dir;
    dir.write("f", "a\nb\n");
    sys_inject_fault(SYS_READ, 0, EIO);
    ASSERT_EQ(file_open_read(dir.file("f")), FIO_OK);
    size_t length;
    EXPECT_EQ(file_get_line(length), FIO_ERROR);
    EXPECT_EQ(e.message(), "File read error");
    file_close();
}

struct WriteCase {
    const char* name;
    std::string lterm;
    bool crlf;
    bool terminate_last;
    std::string expected;
};

TEST(FileWrite, LineEnds) {
    const WriteCase cases[] = {
        {"lf file", "", false, true, "x\ny\n"},
        {"crlf file", "", true, true, "x\r\ny\r\n"},
        {"no final line end", "", false, false, "x\ny"},
        {"lterm wins over crlf", "\n", true, true, "x\ny\n"},
        {"lterm of two characters", "\r\n", false, true, "x\r\ny\r\n"},
    };
    Editor e;
    TempDir dir;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.lterm = c.lterm;
        ASSERT_EQ(file_open_write(dir.file("out"), "w", c.crlf), FIO_OK);
        EXPECT_EQ(file_put_line("x", 1), FIO_OK);
        EXPECT_EQ(file_put_line("y", 1, c.terminate_last), FIO_OK);
        EXPECT_EQ(file_close(), FIO_OK);
        EXPECT_EQ(dir.read("out"), c.expected);
    }
}

TEST(FileWrite, AppendModeKeepsWhatWasThere) {
    Editor e;
    TempDir dir;
    dir.write("out", "old\n");
    ASSERT_EQ(file_open_write(dir.file("out"), "a", false), FIO_OK);
    file_put_line("new", 3);
    EXPECT_EQ(file_close(), FIO_OK);
    EXPECT_EQ(dir.read("out"), "old\nnew\n");
}

struct WriteFault {
    const char* name;
    SysOp op;
    bool short_write;
    const char* message;
};

TEST(FileWrite, FailuresAreReportedNotHidden) {
    const WriteFault faults[] = {
        {"disk full", SYS_WRITE, true, "Write I/O error"},
        {"write error", SYS_WRITE, false, "Write I/O error"},
        {"fsync fails", SYS_FSYNC, false, "Write I/O error"},
        {"close fails", SYS_CLOSE, false, "Error closing file"},
    };
    for (const WriteFault& f : faults) {
        SCOPED_TRACE(f.name);
        Editor e;
        TempDir dir;
        ASSERT_EQ(file_open_write(dir.file("out"), "w", false), FIO_OK);
        sys_inject_fault(f.op, 0, ENOSPC, f.short_write);
        int status = FIO_OK;
        for (int i = 0; i < 100000 && status == FIO_OK; ++i)
            status = file_put_line("0123456789", 10);
        int closed = file_close();
        EXPECT_TRUE(status == FIO_ERROR || closed == FIO_ERROR);
        EXPECT_EQ(e.message(), f.message);
    }
    Editor e;
    sys_inject_fault(SYS_OPEN, 0, EACCES);
    EXPECT_EQ(file_open_write("/tmp/never-written", "w", false), FIO_ERROR);
    EXPECT_EQ(e.message(), "Cannot open file for writing");
}

} // namespace
