// What a file command writes or reads is the whole buffer: the lines hidden
// by narrowing, the buffer as it was before a pop-up list showed it, and an
// appended text that starts on a line of its own.
#include <gtest/gtest.h>

#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

// A key script with the tokens G and F2 standing for those files of dir.
std::string with_names(std::string keys, const TempDir& dir) {
    for (auto [token, name] : {std::pair{"G", "g"}, std::pair{"F2", "f2"}})
        for (size_t at; (at = keys.find(std::string(" ") + token + " ")) != std::string::npos;)
            keys.replace(at + 1, std::string(token).size(), dir.file(name));
    return keys;
}

// The buffer of f ("1" to "5" a line) narrowed to lines 2 and 3.
struct Narrowed {
    TempDir dir;
    Editor e;
    Narrowed() : e(24, 80, {(prepare(dir), dir.file("f"))}) { e.keys("^N M-. ^N ^N ^X<"); }
    static void prepare(TempDir& d) { d.write("f", "1\n2\n3\n4\n5\n"); }
};

struct WholeCase {
    const char* name;
    const char* keys;
    const char* file;
    const char* expected;
};

TEST(NarrowedBuffer, IsWrittenWhole) {
    const WholeCase cases[] = {
        {"save-file, answered yes", "X ^X^S y", "f", "1\nX2\n3\n4\n5\n"},
        {"save-file, answered no", "X ^X^S n", "f", "1\n2\n3\n4\n5\n"},
        {"write-file", "^X^W G RET", "g", "1\n2\n3\n4\n5\n"},
        {"append-file", "^X^A G RET", "g", "old\n1\n2\n3\n4\n5\n"},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Narrowed n;
        ASSERT_EQ(n.e.text(), "2\n3");
        n.dir.write("g", "old\n");
        n.e.keys(with_names(c.keys, n.dir));
        EXPECT_EQ(n.dir.read(c.file), c.expected);
        EXPECT_EQ(n.e.text(), std::string(c.keys[0] == 'X' ? "X2" : "2") + "\n3"); // still narrowed
    }
}

TEST(NarrowedBuffer, ReadFileReplacesTheWholeText) {
    Narrowed n;
    n.dir.write("g", "new\n");
    n.e.keys(with_names("^X^R G RET", n.dir));
    EXPECT_EQ(n.e.text(), "new");
    EXPECT_FALSE(ed.current_buffer->flags & BF_NARROWED);
    n.e.keys("X ^X^S");
    EXPECT_EQ(n.dir.read("g"), "Xnew\n");
}

TEST(NarrowedBuffer, FilterWorksOnTheVisibleLinesAndKeepsTheOthers) {
    Narrowed n;
    n.e.keys("^X# sed SPC s/^/=/ RET ^X>");
    EXPECT_EQ(n.e.text(), "1\n=2\n=3\n4\n5");
}

TEST(PopBuffer, LeavesTheBufferAsItWas) {
    TempDir dir;
    dir.write("f", "a\nb"); // no line end after the last line
    Editor e(24, 80, {dir.file("f")});
    settings.popflag = true;
    e.keys(with_names("^X^W F2 RET M-X pop-buffer RET f RET SPC", dir));
    EXPECT_EQ(e.text(), "a\nb");
    EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);
    e.keys("X DEL ^X^S");
    EXPECT_EQ(dir.read("f2"), "a\nb");
}

TEST(AppendFile, StartsOnALineOfItsOwnAndEndsAsTheBufferEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {"L1\nL2", "L1\nL2\nL1\nL2"},
        {"L1\r\nL2\r\n", "L1\r\nL2\r\nL1\r\nL2\r\n"},
    };
    for (const auto& [text, twice] : cases) {
        SCOPED_TRACE(text);
        TempDir dir;
        dir.write("f", text);
        Editor e(24, 80, {dir.file("f")});
        e.keys(with_names("^X^A G RET ^X^A G RET", dir));
        EXPECT_EQ(dir.read("g"), twice);
    }
}

} // namespace
