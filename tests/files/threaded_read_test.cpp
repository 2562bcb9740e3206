// Large files are read on several threads, each building the lines of one
// stretch of the file: whatever falls at the cuts between stretches (a CR LF,
// a lone CR, a long line, the last line without a line end), the buffer holds
// the lines of a one-thread read and the file comes back byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/invariants.hpp"
#include "files/files.hpp"
#include "support/editor_fixture.hpp"

namespace {

constexpr size_t MB = 1024 * 1024;

// About `size` bytes of lines of 0 to 120 bytes, ended by LF, CR LF or a
// lone CR as `ends` picks (a string of the kinds drawn from).
std::string lines_of(size_t size, const std::string& ends, unsigned seed) {
    std::mt19937 gen(seed);
    std::string text;
    text.reserve(size + 200);
    while (text.size() < size) {
        size_t n = gen() % 121;
        for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + gen() % 26);
        switch (ends[gen() % ends.size()]) {
        case 'l':
            text += '\n';
            break;
        case 'c':
            text += "\r\n";
            break;
        default:
            text += '\r';
            break;
        }
    }
    return text;
}

int count_lines(const std::string& bytes) {
    int count = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++count;
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') ++count;
    return count;
}

struct BigFile {
    const char* name;
    std::string bytes;
};

TEST(ThreadedRead, LargeFilesComeBackByteForByte) {
    std::string long_lines = lines_of(3 * MB, "l", 1);
    for (int i = 0; i < 12; ++i) long_lines += std::string(200 * 1024 + i, 'w') + "\r\n";
    long_lines += lines_of(3 * MB, "lc", 2);
    const BigFile cases[] = {
        {"lf lines, the last without a line end", lines_of(9 * MB, "l", 3) + "last"},
        {"lf, cr lf and lone cr mixed", lines_of(9 * MB, "llcr", 4)},
        {"ends in a lone cr", lines_of(9 * MB, "lc", 5) + "x\r"},
        {"cr lf across every cut", lines_of(9 * MB, "c", 6)},
        {"lines longer than a line block takes", long_lines},
        {"a 20 MB line among short ones",
         lines_of(2 * MB, "l", 7) + std::string(20 * MB, 'z') + "\n" + lines_of(2 * MB, "l", 8)},
        {"cr-only line ends", lines_of(6 * MB, "r", 9)},
    };
    for (const BigFile& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("in", c.bytes);
        Editor e;
        ASSERT_EQ(read_into_buffer(dir.file("in"), false), TRUE);
        int lines = count_lines(c.bytes);
        EXPECT_EQ(e.message(), "[Read " + std::to_string(lines) + " lines]");
        EXPECT_EQ(check_invariants(), "");
        EXPECT_FALSE(ed.current_buffer->flags & BF_TRUNCATED);
        EXPECT_EQ(write_buffer(dir.file("out"), "w"), TRUE);
        EXPECT_TRUE(dir.read("out") == c.bytes) << "the written file differs";
    }
}

TEST(ThreadedRead, EditsAfterAThreadedReadKeepTheLines) {
    TempDir dir;
    std::string bytes = lines_of(8 * MB, "l", 10);
    dir.write("f", bytes);
    Editor e(24, 80, {dir.file("f")});
    // At the end of the text a line "new" and an empty last line, then the
    // first line joined to the second.
    e.keys("ESC > new RET ESC < ^E ^D");
    EXPECT_EQ(check_invariants(), "");
    e.keys("^X^S");
    size_t first_end = bytes.find('\n');
    std::string expect = bytes.substr(0, first_end) + bytes.substr(first_end + 1) + "new\n\n";
    EXPECT_TRUE(dir.read("f") == expect);
}

TEST(ThreadedRead, AbortKeyTypedAheadStopsTheRead) {
    TempDir dir;
    dir.write("f", lines_of(8 * MB, "l", 11));
    Editor e;
    e.terminal().feed("\x07");
    EXPECT_EQ(read_into_buffer(dir.file("f"), false), ABORT);
    EXPECT_EQ(e.text(), "");
    EXPECT_TRUE(ed.current_buffer->flags & BF_TRUNCATED);
    EXPECT_EQ(check_invariants(), "");
}

} // namespace
