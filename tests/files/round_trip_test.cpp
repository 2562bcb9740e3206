// Reading a file and saving it again gives back the same bytes, whatever its
// line ends, and a buffer read from a file keeps the file's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "files/files.hpp"
#include "files/sysio.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Feeds byte strings through the editor and compares what reaches the disk with what should. A
// RoundTrip case is its own expected result, while an EditCase adds keystrokes and a separate
// outcome and a CountCase ties bytes to the message shown after reading. Some tests call
// read_into_buffer directly; the others open the file as a startup argument and save with ^X^S.
// Both kinds look at the buffer through the global ed. The TempDir is declared before the Editor,
// so the directory outlives the editor that uses it.
struct RoundTrip {
    const char* name;
    std::string bytes;
};

TEST(RoundTrip, ReadThenWriteGivesTheSameBytes) {
    // Holds the 254 byte values that cannot end a line, NUL among them, so that they all stay on
    // one line. The counter is an int because a char could never reach 256.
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
        {"line of 300 KB taken over whole", "a\n" + std::string(300 * 1024, 'w') + "\r\nz"},
        {"empty", ""},
        {"only a line end", "\n"},
        {"crlf and lone cr among lf", "a\nb\r\nc\rd\n\r\r\n\n"},
        {"lone cr at the end", "a\r\nb\r"},
        {"cr-only file", "a\rb\rc"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("in", c.bytes);
        Editor e;
        // A failed read ends the whole test here, since comparing files written from a half-filled
        // buffer would say nothing.
        ASSERT_NE(read_into_buffer(dir.file("in"), false), FALSE);
        EXPECT_EQ(write_buffer(dir.file("out"), "w"), TRUE);
        EXPECT_EQ(dir.read("out"), c.bytes);
        // The same through the safe save over the file itself.
        ed.current_buffer->flags |= BF_CHANGED;
        EXPECT_EQ(save_current_buffer(), TRUE);
        EXPECT_EQ(dir.read("in"), c.bytes);
    }
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Only the low
// byte of each 32-bit draw is used.
std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xff);
    return bytes;
}

// On Linux /proc/self/exe leads to the running test binary. If it cannot be opened the result is
// an empty string, which the size check in the caller catches.
std::string this_program() {
    std::ifstream f("/proc/self/exe", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Binary files through the editor as a user edits them: a character typed
// and taken back, then saved (the buffer is changed, so it is written).
TEST(RoundTrip, BinaryFilesComeBackByteForByte) {
    const RoundTrip cases[] = {
        {"an ELF program", this_program()},
        {"10 MB of random bytes", random_bytes(10 * 1024 * 1024, 18)},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 100000u);
        TempDir dir;
        dir.write("f", c.bytes);
        Editor e(24, 80, {dir.file("f")});
        e.keys("X DEL ^X^S");
        EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes of raw bytes on
        // failure.
        EXPECT_TRUE(dir.read("f") == c.bytes) << "the saved file differs";
    }
}

struct EditCase {
    const char* name;
    std::string before;
    const char* keys;
    std::string after;
};

// Lines made or joined by editing get line ends from their neighbours.
TEST(RoundTrip, EditedLinesTakeTheLineEndsAroundThem) {
    // In the first case ^F steps past "a" and RET splits "ab", and both halves end in \r\n
    // although the next line ends in \n. A join drops the first line's end: "a\rb\r\n" becomes
    // "ab\r\n".
    const EditCase cases[] = {
        {"split crlf line: both halves crlf", "ab\r\nc\n", "^F RET", "a\r\nb\r\nc\n"},
        {"split lone-cr line", "ab\rc\n", "^F RET", "a\rb\rc\n"},
        {"split last line without end", "a\r\nbc", "^N ^F RET", "a\r\nb\r\nc"},
        {"newline at the end of it", "a\nb", "^N ^E RET c", "a\nb\nc"},
        {"line typed after it", "a\r\nb", "M-> c", "a\r\nb\r\nc\r\n"},
        {"join keeps the second end", "a\rb\r\n", "^E ^D", "ab\r\n"},
        {"join into the last line", "a\r\nb", "^E ^D", "ab"},
        {"typed at the end of a long line", std::string(300 * 1024, 'l') + "\r\n", "^E y",
         std::string(300 * 1024, 'l') + "y\r\n"},
        {"new file gets lf", "", "a RET b", "a\nb\n"},
        {"empty file stays empty", "", "^X^F EMPTY RET X DEL", ""},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // With an empty `before` no file is made, so the editor starts on a name that is not on
        // disk and the save creates it.
        if (!c.before.empty()) dir.write("f", c.before);
        dir.write("empty", "");
        Editor e(24, 80, {dir.file("f")});
        std::string keys = std::string(c.keys) + " ^X^S";
        // The directory's path is known only at run time, so the five letters EMPTY stand in the
        // table until here.
        if (size_t at = keys.find("EMPTY"); at != std::string::npos)
            keys.replace(at, 5, dir.file("empty"));
        e.keys(keys);
        // Read by the buffer's name, not "f", because the last case has moved on to the file
        // "empty".
        EXPECT_EQ(dir.read(ed.current_buffer->name), c.after);
    }
}

TEST(RoundTrip, LtermOverridesEveryLine) {
    TempDir dir;
    dir.write("f", "a\r\nb\rc");
    Editor e(24, 80, {dir.file("f")});
    // The lines end in \r\n, \r and nothing. With this set, all three are written with \n, so the
    // file gains a final line end it lacked.
    settings.lterm = "\n";
    e.keys("X DEL ^X^S");
    EXPECT_EQ(dir.read("f"), "a\nb\nc\n");
}

struct CountCase {
    std::string bytes;
    const char* message;
};

TEST(RoundTrip, ReadMessagesCountLines) {
    // Zero takes the singular like one, and a last line without an end still counts: "a\nb" is two
    // lines.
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
    // Lines of 100 bytes up to 409,600 bytes: more than one block of 262,144 and less than two.
    std::string bytes;
    while (bytes.size() < 400 * 1024) bytes += std::string(99, 'r') + "\n";
    dir.write("f", bytes);
    Editor e;
    sys_inject_fault(SYS_READ, 1, EIO); // the second block cannot be read
    EXPECT_EQ(read_into_buffer(dir.file("f"), false), FALSE);
    sys_clear_faults();
    EXPECT_TRUE(std::find(e.messages().begin(), e.messages().end(), "File read error") !=
                e.messages().end());
    // 262,144 / 100 leaves 2621 whole lines and 44 bytes of the next one, which are not kept.
    EXPECT_EQ(e.message(), "[I/O ERROR, Read 2621 lines]"); // the whole lines of 256 KiB
    EXPECT_TRUE(ed.current_buffer->flags & BF_TRUNCATED);
}

} // namespace
