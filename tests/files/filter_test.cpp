// filter-buffer as one change: the output replaces the text, one undo
// takes the whole of it back, and a program that fails leaves the text.
#include <gtest/gtest.h>

#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Runs each buffer through a shell command with filter() and compares e.text(), the point and
// BF_CHANGED before and after. filter() sends the ^X# keys, the command line with its Enter, and
// then `after`, which answers the question asked when the buffer already has changes. Undo is
// driven with ^_ in the same Editor, so its results depend on the order of the steps before it.
// The two table tests build a new TempDir and Editor for each row, so no change or undo step
// passes from one row to the next.
void filter(Editor& e, const std::string& line, const std::string& after = "") {
    e.type(Editor::encode_script("^X#") + line + "\r" + after);
}

// `text` is written to disk with its last line end, while `expected` is in the form of e.text(),
// which leaves that one out: "a\nb\n" on disk reads as "a\nb".
struct FilterCase {
    const char* name;
    const char* text; // the file, every line ended
    const char* command;
    const char* expected;
};

TEST(FilterUndo, OneUndoTakesTheWholeOutputBack) {
    const FilterCase cases[] = {
        {"every line changes", "c\nb\na\n", "sort", "a\nb\nc"},
        {"one line in the middle", "a\nb\nc\n", "sed 2s/b/BB/", "a\nBB\nc"},
        {"lines added at the end", "a\nb\n", "cat; echo c; echo d", "a\nb\nc\nd"},
        {"lines added at the start", "a\nb\n", "echo x; cat", "x\na\nb"},
        {"last lines dropped", "a\nb\nc\n", "head -n 1", "a"},
        {"first lines dropped", "a\nb\nc\n", "tail -n 1", "c"},
        {"empty output of a program that succeeds", "a\nb\n", "true", ""},
        {"the output has no last line end", "a\nb\n", "printf 'a\\nz'", "a\nz"},
        {"same first and last lines, more between", "a\nb\na\n", "sed 2p", "a\nb\nb\na"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("f", c.text);
        Editor e(24, 80, {dir.file("f")});
        // Taken from the editor and not from c.text, because the two differ by the last line end.
        const std::string before = e.text();
        filter(e, c.command);
        EXPECT_EQ(e.text(), c.expected);
        EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED);
        e.keys("^_");
        EXPECT_EQ(e.text(), before);
        e.keys("^_"); // the read file has nothing older to undo
        EXPECT_EQ(e.message(), "[Nothing to undo]");
    }
}

TEST(FilterUndo, PointAboveTheChangeStays) {
    TempDir dir;
    dir.write("f", "one\ntwo\nthree\n");
    Editor e(24, 80, {dir.file("f")});
    e.keys("^F ^F");
    filter(e, "sed 3s/three/3/");
    EXPECT_EQ(e.text(), "one\ntwo\n3");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 2);
    e.keys("^N ^N");
    filter(e, "sed 1s/one/1/", "y"); // changed now: the question stays
    EXPECT_EQ(e.text(), "1\ntwo\n3");
    EXPECT_EQ(e.line(), 1); // the change begins above: the point goes there
    e.keys("^_");
    EXPECT_EQ(e.text(), "one\ntwo\n3");
    EXPECT_EQ(e.line(), 3); // and comes back with the undo
}

TEST(FilterUndo, NarrowedBufferFiltersTheVisibleLinesOnly) {
    TempDir dir;
    dir.write("f", "z\nc\nb\na\ny\n");
    Editor e(24, 80, {dir.file("f")});
    // Sets the mark at the start of "c" and moves down to the start of "y", so the narrowed part
    // is c, b, a. The lines z and y must come through the sort in their places, and the undo must
    // also work after widening.
    e.keys("^N ESC SPC ^N ^N ^N ^X<");
    filter(e, "sort");
    e.keys("^X>");
    EXPECT_EQ(e.text(), "z\na\nb\nc\ny");
    e.keys("^_");
    EXPECT_EQ(e.text(), "z\nc\nb\na\ny");
}

TEST(FilterUndo, NoToTheQuestionKeepsTheText) {
    Editor e;
    // Typing marks the buffer as changed, which is what brings up the question that "n" answers.
    e.type("b\ra");
    filter(e, "sort", "n");
    EXPECT_EQ(e.text(), "b\na");
}

// `message` is a fragment looked for anywhere in the message line. The closing bracket in three of
// the rows ties it to the end of the message.
struct FailCase {
    const char* name;
    const char* command;
    const char* message;
};

TEST(FilterFailure, KeepsTheTextAndSaysWhy) {
    const FailCase cases[] = {
        {"no such program", "no-such-program-here", "no-such-program-here"}, // the shell's words
        {"fails without output", "grep nothing-matches", "exit status 1]"},
        {"fails and says why", "echo oops >&2; exit 3", "failed: oops]"},
        {"killed", "kill -9 $$", "killed by signal 9]"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("f", "keep\nthis\n");
        Editor e(24, 80, {dir.file("f")});
        filter(e, c.command);
        EXPECT_EQ(e.message().rfind("[Execution failed: ", 0), 0u) << e.message();
        EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
        EXPECT_EQ(e.text(), "keep\nthis");
        EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);
    }
}

TEST(FilterFailure, OutputOfAFailingProgramIsStillUsed) {
    // diff and grep -c tell by their status; what they print is the result.
    Editor e;
    e.type("a\rb");
    filter(e, "grep -c zzz; true", "y");
    EXPECT_EQ(e.text(), "0");
    // The status is 1 here too, but there is output on stdout, so it replaces the text. The
    // failing grep in the table above prints nothing, and its text is kept.
    filter(e, "echo new; exit 1", "y");
    EXPECT_EQ(e.text(), "new");
}

} // namespace
