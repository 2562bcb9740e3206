// The file I/O layer: how bytes on disk become lines and lines become bytes,
// and how it reports the failures a real disk produces.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/editor.hpp"
#include "files/fileio.hpp"
#include "files/sysio.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Drives the file layer both ways on files in a TempDir. Its calls take no file handle, so they
// share one hidden open file and their order matters: open, get or put lines while the status is
// FIO_OK, then close. read_lines wraps that sequence for reading and rebuilds the file's bytes
// from the lines and line ends it was given. Disk failures come from sys_inject_fault, armed ahead
// of the call that is to fail.
struct ReadResult {
    std::vector<std::string> lines;
    std::string ends;       // one letter a line: L LF, C CR LF, R lone CR, N none
    std::string bytes_back; // every line followed by its own line end
    int last_status;
};

ReadResult read_lines(const std::string& path) {
    ReadResult r{};
    // EXPECT, because the ASSERT macros return void and do not compile in a function with a
    // result.
    EXPECT_EQ(file_open_read(path), FIO_OK);
    size_t length;
    while ((r.last_status = file_get_line(length)) == FIO_OK) {
        // Copied by length, as a line may hold NUL bytes.
        r.lines.emplace_back(file_line(), length);
        // Indexes by the enum's value, so LineEnd has to keep the order LF, CR LF, CR, none,
        // counted from 0.
        r.ends += "LCRN"[file_line_end()];
        r.bytes_back += r.lines.back();
        r.bytes_back += line_end_text(file_line_end());
    }
    file_close();
    return r;
}

using Lines = std::vector<std::string>;

struct ReadCase {
    const char* name;
    std::string bytes;
    Lines lines;
    const char* ends;
};

TEST(FileRead, EveryLineKeepsItsOwnLineEnd) {
    // These lengths are built around a read block of 256 * 1024 bytes; with another block size the
    // cases would miss their edges. Here the CR gets index 262143, the block's last byte. After
    // two_blocks it gets 524287, the last byte of the second block.
    const std::string block_edge(256 * 1024 - 1, 'x'); // CR last in a block, LF first in the next
    const std::string cr_at_edge(256 * 1024 - 1, 'y'); // CR last in a block, no LF after it
    const std::string long_a(256 * 1024 + 10, 'a');
    const std::string two_blocks(512 * 1024 - 1, 'b'); // its end's CR last in a read
    const std::string whole_blocks(512 * 1024, 'c');   // its line end first in a read
    // A line end closes a line and does not open another, so "x\ny\n" is two lines. Text after the
    // last line end is still a line, marked N.
    const ReadCase cases[] = {
        {"crlf pair is one line end", "a\r\nb", {"a", "b"}, "CN"},
        {"lone cr ends a line", "a\rb\r", {"a", "b"}, "RR"},
        {"cr cr lf gives an empty line", "a\r\r\nb\n", {"a", "", "b"}, "RCL"},
        {"lf file", "x\ny\n", {"x", "y"}, "LL"},
        {"empty file", "", {}, ""},
        {"single line end", "\n", {""}, "L"},
        {"nul inside a line", std::string("a\0b\n", 4), {std::string("a\0b", 3)}, "L"},
        {"ctrl-z is data",
         "a\x1a"
         "b\nc\n",
         {"a\x1a"
          "b",
          "c"},
         "LL"},
        {"300-byte line", std::string(300, 'q') + "\nz\n", {std::string(300, 'q'), "z"}, "LL"},
        {"crlf across blocks", block_edge + "\r\ny\r\n", {block_edge, "y"}, "CC"},
        {"lone cr at a block's end", cr_at_edge + "\rz", {cr_at_edge, "z"}, "RN"},
        {"cr last in the file", "a\nb\r", {"a", "b"}, "LR"},
        {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, "CLRN"},
        // A line longer than a block is read on in place, a block at a time.
        {"line ends inside the second block", long_a + "\nnext\n", {long_a, "next"}, "LL"},
        {"crlf across in-place reads", two_blocks + "\r\nz", {two_blocks, "z"}, "CN"},
        {"lone cr across in-place reads", two_blocks + "\rz\n", {two_blocks, "z"}, "RL"},
        {"line end first in an in-place read", whole_blocks + "\nz", {whole_blocks, "z"}, "LN"},
        {"long last line without an end", long_a + long_a, {long_a + long_a}, "N"},
        {"two long lines", long_a + "\n" + two_blocks + "\r\n", {long_a, two_blocks}, "LC"},
    };
    TempDir dir;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("f", c.bytes);
        ReadResult r = read_lines(dir.file("f"));
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.ends, c.ends);
        EXPECT_EQ(r.bytes_back, c.bytes);
        // The loop in read_lines stops on a read error too, so the reason for stopping is checked
        // on its own.
        EXPECT_EQ(r.last_status, FIO_EOF);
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
    // Asking again past the end must give the same answer.
    EXPECT_EQ(file_get_line(length), FIO_EOF);
    EXPECT_EQ(file_close(), FIO_OK);
}

TEST(FileRead, OpenFailuresAreTold) {
    Editor e;
    TempDir dir;
    EXPECT_EQ(file_open_read(dir.file("missing")), FIO_NOT_FOUND);
    EXPECT_EQ(file_open_read(dir.path()), FIO_ERROR); // a directory is no text file
    // FIO_ERROR alone does not tell the cause, so the errno of the failed open is kept for the
    // caller.
    EXPECT_EQ(file_open_error(), EISDIR);
}

TEST(FileRead, ReadErrorStopsWithMessage) {
    Editor e;
    TempDir dir;
    dir.write("f", "a\nb\n");
    // Armed before the open, which still succeeds: the error comes out at the first file_get_line.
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
    LineEnd first, last;
    std::string expected;
};

TEST(FileWrite, LineEnds) {
    // A set lterm replaces every line's own end, even a missing one: with "\n", LE_CRLF and
    // LE_NONE give "x\ny\n".
    const WriteCase cases[] = {
        {"lf file", "", LE_LF, LE_LF, "x\ny\n"},
        {"each line its own end", "", LE_CRLF, LE_CR, "x\r\ny\r"},
        {"no final line end", "", LE_LF, LE_NONE, "x\ny"},
        {"lterm wins over every line's own", "\n", LE_CRLF, LE_NONE, "x\ny\n"},
        {"lterm of two characters", "\r\n", LE_LF, LE_LF, "x\r\ny\r\n"},
    };
    Editor e;
    TempDir dir;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is global and outlives the round, so each case sets its own.
        settings.lterm = c.lterm;
        ASSERT_EQ(file_open_write(dir.file("out"), "w"), FIO_OK);
        EXPECT_EQ(file_put_line("x", 1, c.first), FIO_OK);
        EXPECT_EQ(file_put_line("y", 1, c.last), FIO_OK);
        EXPECT_EQ(file_close(), FIO_OK);
        EXPECT_EQ(dir.read("out"), c.expected);
    }
}

TEST(FileWrite, AppendEndsTheFilesLastLineFirst) {
    // A last line without an end gets one before the new text, or the result would be "oldnew". A
    // lone CR counts as an end, so nothing is added after "old\r".
    const std::pair<std::string, std::string> cases[] = {
        {"old\n", "old\nnew\n"},
        {"old", "old\nnew\n"},
        {"old\r", "old\rnew\n"},
        {"", "new\n"},
    };
    Editor e;
    TempDir dir;
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        dir.write("out", before);
        ASSERT_EQ(file_open_write(dir.file("out"), "a"), FIO_OK);
        file_put_line("new", 3);
        EXPECT_EQ(file_close(), FIO_OK);
        EXPECT_EQ(dir.read("out"), after);
    }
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
        ASSERT_EQ(file_open_write(dir.file("out"), "w"), FIO_OK);
        // Armed only once the open has succeeded, so that a later write, fsync or close is what
        // fails.
        sys_inject_fault(f.op, 0, ENOSPC, f.short_write);
        int status = FIO_OK;
        // A write fault need not show at the first line if output is gathered before it is
        // written. The loop therefore puts up to 100000 lines and stops at the first error.
        for (int i = 0; i < 100000 && status == FIO_OK; ++i)
            status = file_put_line("0123456789", 10);
        int closed = file_close();
        // Some faults may show only in file_close, so an error from either call will do.
        EXPECT_TRUE(status == FIO_ERROR || closed == FIO_ERROR);
        EXPECT_EQ(e.message(), f.message);
    }
    Editor e;
    sys_inject_fault(SYS_OPEN, 0, EACCES);
    // The fault stops the open itself, so no file is made at this path.
    EXPECT_EQ(file_open_write("/tmp/never-written", "w"), FIO_ERROR);
    EXPECT_EQ(e.message(), "Cannot open file for writing");
}

} // namespace
