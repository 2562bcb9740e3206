// Lines read from a file live in blocks of their buffer: editing, joining,
// deleting them and letting the buffer go must never hand one to free()
// (the sanitizer build catches that) and must keep the text right.
#include <gtest/gtest.h>

#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "files/files.hpp"
#include "support/editor_fixture.hpp"

namespace {

struct BlockCase {
    const char* name;
    const char* keys;
    std::string expected;
};

TEST(LineBlock, ReadLinesEditLikeAnyOther) {
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes += "line " + std::to_string(i) + "\n";
    std::string rest = bytes.substr(bytes.find("line 2\n"));
    const BlockCase cases[] = {
        {"insert grows a carved line", "M-< ^E x", "line 0x\nline 1\n" + rest},
        {"join two carved lines", "M-< ^E ^D", "line 0line 1\n" + rest},
        {"delete a whole carved line", "M-< ^K ^K", "line 1\n" + rest},
        {"split a carved line", "M-< ^F ^M", "l\nine 0\nline 1\n" + rest},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("f", bytes);
        Editor e(24, 80, {dir.file("f")});
        e.keys(c.keys);
        EXPECT_EQ(e.text() + "\n", c.expected);
        e.keys("^X^S");
        EXPECT_EQ(dir.read("f"), c.expected);
    }
}

TEST(LineBlock, ReadingAgainIntoTheSameBufferAndKillingIt) {
    TempDir dir;
    dir.write("f", "a\nb\n");
    dir.write("g", "c\n");
    Editor e(24, 80, {dir.file("f")});
    EXPECT_EQ(read_into_buffer(dir.file("f"), false), TRUE);
    EXPECT_EQ(e.text(), "a\nb");
    ASSERT_EQ(find_file_buffer(dir.file("g"), false), TRUE);
    ASSERT_EQ(kill_buffer(find_buffer("f", false, 0)), TRUE);
    EXPECT_EQ(e.text(), "c");
    EXPECT_EQ(find_buffer("f", false, 0), nullptr);
}

} // namespace
