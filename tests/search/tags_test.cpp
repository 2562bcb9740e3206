// The tag commands over a small hand-written tags file.
#include <cstdio>
#include <filesystem>
#include <tuple>

#include "command/command_decls.hpp"
#include "core/editor.hpp"
#include "files/files.hpp"
#include "search/search.hpp"
#include "support/buffer_setup.hpp"

namespace {

// Each entry holds a name, a file and a search pattern, split by tabs. Two entries for 'alpha'
// give a retag somewhere to go, and the pattern of 'ghost' matches no line of A_C, so its entry is
// found but the jump fails.
const char* const TAGS = "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
                         "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted/\n"
                         "alpha\ta.c\t/^int alpha(void)$/;\"\tf\n"
                         "alpha\tb.c\t/^int alpha(int x)$/;\"\tf\n"
                         "alphabet\ta.c\t/^int alphabet;$/;\"\tv\n"
                         "path\ta.c\t/^char *path = \"a\\/b\";$/;\"\tv\n"
                         "ghost\ta.c\t/^int ghost;$/;\"\tv\n"
                         "zeta\tmain.c\t/^static int zeta;$/;\"\tv\n";

const char* const MAIN_C = "call alpha here\nstatic int zeta;\nzeta again; path";
const char* const A_C = "// a\nint alphabet;\nint alpha(void)\n{\n}\nchar *path = \"a/b\";";
const char* const B_C = "\n\nint alpha(int x)";

// The files on disk, and buffers already holding them (what find-file
// leaves), with the point of the main file at (line, offset).
struct TagFixture {
    TempDir dir;
    Editor e;
    TagFixture(int line, int offset) {
        dir.write("tags", TAGS);
        dir.write("main.c", MAIN_C);
        dir.write("a.c", A_C);
        dir.write("b.c", B_C);
        for (const char* name : {"a.c", "b.c"}) {
            Buffer* bp = find_buffer(name, true, 0);
            bp->file_name = dir.file(name);
            append_lines(bp, name[0] == 'a' ? A_C : B_C);
            bp->dot.line = bp->first_line();
        }
        // The tags file is looked for in the directory of this name, so the name must be set
        // before a tag command runs.
        e.buffer()->file_name = dir.file("main.c");
        load_text(MAIN_C, line, offset);
    }
    std::string where() const {
        return ed.current_buffer->name + ":" + std::to_string(e.line()) + ":" +
               std::to_string(e.offset());
    }
};

TEST(Tags, TagRetagAndBack) {
    TagFixture t(1, 7); // inside "alpha"
    EXPECT_EQ(tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(t.where(), "a.c:3:4");
    EXPECT_EQ(re_tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(t.where(), "b.c:3:4");
    EXPECT_EQ(re_tag_word(FALSE, 1), FALSE);
    EXPECT_EQ(t.e.message(), "[No additional tag entry for 'alpha' found]");
    EXPECT_EQ(back_from_tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(t.where(), "main:1:7");
    EXPECT_EQ(back_from_tag_word(FALSE, 1), TRUE); // nothing more to go back to
    EXPECT_EQ(t.where(), "main:1:7");
}

TEST(Tags, SameFileSetsMarkAndBackSwaps) {
    TagFixture t(3, 2);
    EXPECT_EQ(tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(t.where(), "main:2:11");
    EXPECT_EQ(back_from_tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(t.where(), "main:3:2");
}

// The entry writes the slash as \/ while a.c has a plain one, so the escape must be undone before
// the line can match. The point lands after 'char *', at offset 6.
TEST(Tags, EscapedSlashFindsPlainSlash) {
    TagFixture t(3, 13);
    EXPECT_EQ(tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(t.where(), "a.c:6:6");
}

// The last check fails if the lookup drops MAGIC or leaves EXACT on in the buffer it searched.
TEST(Tags, LookupKeepsPatternAndModes) {
    TagFixture t(1, 5);
    set_search_pattern("keep");
    Buffer* a = find_buffer("a.c", false, 0);
    a->modes |= MD_MAGIC;
    EXPECT_EQ(tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(search_pattern(), "keep");
    EXPECT_EQ(a->modes & (MD_MAGIC | MD_EXACT), MD_MAGIC);
}

TEST(Tags, Failures) {
    struct Case {
        const char* typed; // answer to "Word to tag: " (the point is on a blank)
        const char* message;
    } cases[] = {
        {"9lives", "[No tag entry for '9lives' found]"}, // a digit has no slot
        {"beta", "[No tag entry for 'beta' found]"},     // slot of 'b' is empty
        {"alp", "[No tag entry for 'alp' found]"},       // a prefix of an entry only
        {"ghost", "[Failed to tag 'ghost']"},            // the line is not in a.c
    };
    for (const Case& c : cases) {
        // Offset 4 is the blank between 'call' and 'alpha', so the word comes from the prompt. The
        // answer is queued first because tag_word reads it while it runs.
        TagFixture t(1, 4);
        t.e.terminal().feed(std::string(c.typed) + "\r");
        EXPECT_EQ(tag_word(FALSE, 1), FALSE) << c.typed;
        EXPECT_EQ(t.e.message(), c.message);
        EXPECT_EQ(t.where(), "main:1:4") << c.typed;
        EXPECT_EQ(re_tag_word(FALSE, 1), FALSE) << c.typed;
    }
}

TEST(Tags, NoTagsFileAndRestrictedMode) {
    TagFixture t(1, 7);
    // The name now points into sub, which has no tags file; the one in the directory above is not
    // used in its place.
    ed.current_buffer->file_name = t.dir.file("sub/x.c");
    EXPECT_EQ(tag_word(FALSE, 1), FALSE);
    EXPECT_EQ(t.e.message(), "[Sorry, can't find any 'tags']");
    ed.restricted_mode = true;
    for (CommandFn fn : {tag_word, re_tag_word, back_from_tag_word}) {
        EXPECT_EQ(fn(FALSE, 1), FALSE);
        EXPECT_EQ(t.e.message(), "[That command is RESTRICTED]");
    }
}

} // namespace

namespace {

TEST(Tags, EachDirectoryKeepsItsOwnOpenTagsFile) {
    TempDir d1, d2;
    d1.write("tags", "one\tx.c\t/^int one;$/\n");
    d2.write("tags", "two\ty.c\t/^int two;$/\n");
    Editor e;
    for (auto [dir, name, text] :
         {std::tuple{&d1, "x.c", "int one;"}, std::tuple{&d2, "y.c", "int two;"}}) {
        Buffer* bp = find_buffer(name, true, 0);
        bp->file_name = dir->file(name);
        append_lines(bp, text);
        bp->dot.line = bp->first_line();
    }
    load_text("one two");
    auto tag_from = [&](TempDir& dir, int offset) {
        // An earlier successful tag leaves x.c or y.c current, so main has to be current again
        // before its file name and point are set.
        switch_buffer(find_buffer("main", false, 0));
        ed.current_buffer->file_name = dir.file("m.c");
        ed.current_window->dot.offset = offset;
        // A failure yields the message instead of a buffer name, so one string comparison covers
        // both outcomes.
        return tag_word(FALSE, 1) == TRUE ? ed.current_buffer->name : e.message();
    };
    EXPECT_EQ(tag_from(d1, 0), "x.c");
    EXPECT_EQ(tag_from(d2, 4), "y.c");
    EXPECT_EQ(tag_from(d1, 4), "[No tag entry for 'two' found]");
    std::remove(d1.file("tags").c_str()); // the open record is used again
    EXPECT_EQ(tag_from(d1, 0), "x.c");
}

} // namespace

namespace {

// No buffer holds lib/util.c beforehand, so the jump has to read it from disk, with its path taken
// from the directory that holds the tags file. The entry also ends right after its pattern,
// without the closing field the larger table has.
TEST(Tags, OpensTheDefiningFileFromDisk) {
    TempDir dir;
    dir.write("tags", "helper\tlib/util.c\t/^static int helper(void)$/\n");
    std::filesystem::create_directory(dir.file("lib"));
    dir.write("lib/util.c", "#include <x.h>\n\nstatic int helper(void)\n{\n}\n");
    Editor e;
    e.buffer()->file_name = dir.file("main.c");
    load_text("x = helper();", 1, 5);
    EXPECT_EQ(tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(ed.current_buffer->file_name, dir.file("lib/util.c"));
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.offset(), 11);
    EXPECT_EQ(back_from_tag_word(FALSE, 1), TRUE);
    EXPECT_EQ(ed.current_buffer->file_name, dir.file("main.c"));
    EXPECT_EQ(e.offset(), 5);
}

} // namespace
