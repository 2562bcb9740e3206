// Reading a file and saving it again gives back the same bytes, whatever its
// line ends, and a buffer read from a file keeps the file's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "core/buffer.hpp"
#include "core/line.hpp"
#include "files/files.hpp"
#include "files/sysio.hpp"
#include "input/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

struct RoundTrip {
    const char* name;
    std::string bytes;
};

TEST(RoundTrip, ReadThenWriteGivesTheSameBytes) {
    std::string high;
    for (int c = 0; c < 256; ++c)
        if (c != '\n' && c != '\r') high += static_cast<char>(c);
    const RoundTrip cases[] = {
        {"lf", "one\ntwo\n\nfour\n"},
        {"crlf", "one\r\ntwo\r\n\r\n"},
        {"no final line end", "one\ntwo"},
        {"crlf without final line end", "one\r\ntwo"},
        {"nul and high bytes", high + "\n" + high},
        {"100000-byte line", std::string(100000, 'w') + "\nshort\n"},
        {"empty", ""},
        {"only a line end", "\n"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("in", c.bytes);
        Editor e;
        ASSERT_NE(read_into_buffer(dir.file("in"), false), FALSE);
        EXPECT_EQ(write_buffer(dir.file("out"), "w"), TRUE);
        EXPECT_EQ(dir.read("out"), c.bytes);
        // The same through the safe save over the file itself.
        ed.current_buffer->flags |= BF_CHANGED;
        EXPECT_EQ(save_current_buffer(), TRUE);
        EXPECT_EQ(dir.read("in"), c.bytes);
    }
}

struct CountCase {
    std::string bytes;
    const char* message;
};

TEST(RoundTrip, ReadMessagesCountLines) {
    const CountCase cases[] = {
        {"", "[Read 0 line]"}, {"a\n", "[Read 1 line]"}, {"a\nb", "[Read 2 lines]"}};
    for (const CountCase& c : cases) {
        TempDir dir;
        dir.write("f", c.bytes);
        Editor e;
        EXPECT_EQ(read_into_buffer(dir.file("f"), false), TRUE);
        EXPECT_EQ(e.message(), c.message);
        EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);
    }
}

TEST(RoundTrip, NewLinesOfACrlfFileGetCrlf) {
    TempDir dir;
    dir.write("f", "a\r\n");
    Editor e(24, 80, {dir.file("f")});
    e.type("new");
    line_newline(); // the newline command belongs to another part of the editor
    e.keys("^X^S");
    EXPECT_EQ(dir.read("f"), "new\r\na\r\n");
}

TEST(RoundTrip, StartupFileArgumentIsReadWhenShown) {
    TempDir dir;
    dir.write("f", "first\nsecond\n");
    Editor e(24, 80, {dir.file("f")});
    EXPECT_EQ(e.text(), "first\nsecond");
    EXPECT_EQ(ed.current_buffer->name, "f");
    EXPECT_EQ(e.line(), 1);
}

} // namespace

namespace {

TEST(RoundTrip, ReadErrorKeepsTheLinesReadAndMarksTruncated) {
    TempDir dir;
    std::string bytes;
    while (bytes.size() < 400 * 1024) bytes += std::string(99, 'r') + "\n";
    dir.write("f", bytes);
    Editor e;
    sys_inject_fault(SYS_READ, 1, EIO); // the second block cannot be read
    EXPECT_EQ(read_into_buffer(dir.file("f"), false), FALSE);
    sys_clear_faults();
    EXPECT_TRUE(std::find(e.messages().begin(), e.messages().end(), "File read error") !=
                e.messages().end());
    EXPECT_EQ(e.message(), "[I/O ERROR, Read 2621 lines]"); // the whole lines of 256 KiB
    EXPECT_TRUE(ed.current_buffer->flags & BF_TRUNCATED);
}

} // namespace
