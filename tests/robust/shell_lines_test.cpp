// A command line of several commands is piped or filtered whole: the output
// of every part lands in the buffer, none of it on the terminal.
#include <gtest/gtest.h>

#include <string>

#include "support/editor_fixture.hpp"

namespace {

TEST(ShellLines, EveryPartOfTheLineIsRedirected) {
    const struct {
        const char* keys;
        const char* line;
        const char* text;
    } cases[] = {
        {"^X@", "echo one; echo two", "one\ntwo"},
        {"^X@", "true && echo both # a comment", "both"},
        {"^X#", "cat; echo end", "in\nend"},
        {"^X#", "sed s/in/out/ | cat && echo piped", "out\npiped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Editor e;
        e.type("in");
        e.type(Editor::encode_script(c.keys) + c.line + "\ry"); // y: the text may be replaced
        EXPECT_EQ(e.text(), c.text) << e.message();
    }
}

} // namespace
