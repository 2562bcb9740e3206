// Finding, viewing, reading and inserting files through the commands, and
// the buffer names made for files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "command/command_decls.hpp"
#include "core/alloc.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/line.hpp"
#include "display/screen.hpp"
#include "display/window.hpp"
#include "files/files.hpp"
#include "input/bindings.hpp"
#include "support/editor_fixture.hpp"

namespace {

// A command and its answer in one script, so that the prompt gets the answer
// instead of the abort key at the end of the input.
void answer(Editor& e, const std::string& keys, const std::string& reply) {
    // Only the key notation goes through encode_script. The reply is appended as it is, and the
    // "\r" ends the prompt.
    e.type(Editor::encode_script(keys) + reply + "\r");
}

// Compares whole messages, so a prompt has to be given to its last character, the trailing space
// included.
bool said(const Editor& e, const std::string& text) {
    return std::find(e.messages().begin(), e.messages().end(), text) != e.messages().end();
}

// The name is what follows the last '/', '\' or ':', cut at the first ';'. So "a\b:c" gives "c",
// "x;1;2" gives "x", and a path that ends in '/' gives an empty name.
TEST(BufferNames, FromFileNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"dir/sub/main.c", "main.c"},
        {"data;3", "data"},
        {"plain", "plain"},
        {"a\\b:c", "c"},
        {"dir/", ""},
        {"x;1;2", "x"},
    };
    for (auto [file, name] : cases) EXPECT_EQ(buffer_name_from_file(file), name) << file;
    // Buffer names hold at most 127 characters; a longer file name is cut to that and not refused.
    EXPECT_EQ(buffer_name_from_file(std::string(300, 'n')).size(), 127u);
}

// A free name comes back as it is. For a taken one the last digit is raised, or a 0 is added when
// there is no digit or it is a 9: "notes" goes through notes0 and notes1, both taken, to "notes2",
// "y127" becomes "y128", and "log9" becomes "log90".
TEST(BufferNames, MadeUniqueByTheLastDigit) {
    Editor e;
    // With true as its second argument find_buffer makes the buffer if there is none. With false,
    // as at the end of this test, it just looks and gives nullptr for a free name.
    for (const char* name : {"notes", "notes0", "notes1", "log9", "x", "y127"})
        find_buffer(name, true, 0);
    const std::pair<const char*, const char*> cases[] = {
        {"notes", "notes2"}, {"log9", "log90"}, {"free", "free"}, {"x", "x0"}, {"y127", "y128"}};
    for (auto [in, out] : cases) EXPECT_EQ(make_buffer_name_unique(in), out) << in;
    // A name at the length limit still finds a free name within it.
    std::string longest(127, 'L');
    find_buffer(longest, true, 0);
    // There is no room to add a digit to 127 characters, so the new name has to differ inside the
    // limit.
    std::string unique = make_buffer_name_unique(longest);
    EXPECT_LE(unique.size(), 127u);
    EXPECT_EQ(find_buffer(unique, false, 0), nullptr);
}

TEST(FindFile, MissingFileThenSaveCreatesIt) {
    TempDir dir;
    Editor e;
    answer(e, "^X^F", dir.file("new.txt"));
    EXPECT_EQ(e.message(), "[New file]");
    EXPECT_EQ(ed.current_buffer->name, "new.txt");
    // The buffer takes the file name at once, although nothing is on disk yet; the later save
    // needs no prompt for it.
    EXPECT_EQ(ed.current_buffer->file_name, dir.file("new.txt"));
    e.keys("^X^S");
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.txt"))); // unchanged: not written
    e.type("hello");
    e.keys("^X^S");
    // The save ends the last line, so five typed characters make six bytes.
    EXPECT_EQ(dir.read("new.txt"), "hello\n");
}

TEST(FindFile, SecondFindIsTheOldBuffer) {
    TempDir dir;
    dir.write("f", "text\n");
    Editor e;
    answer(e, "^X^F", dir.file("f"));
    // Leaves a change that is in the buffer but not on disk. A second read of the file would show
    // as plain "text".
    e.type("changed ");
    answer(e, "^X^F", dir.file("f"));
    EXPECT_EQ(e.message(), "[Old buffer]");
    EXPECT_EQ(e.text(), "changed text"); // not read again
}

TEST(FindFile, SameNameInAnotherDirectoryAsksForABufferName) {
    TempDir dir;
    for (const char* sub : {"a", "b", "c"}) {
        std::filesystem::create_directory(dir.file(sub));
        // Each file holds the name of its directory, so the text of the buffer tells which main.c
        // was read.
        dir.write(std::string(sub) + "/main.c", sub);
    }
    Editor e;
    answer(e, "^X^F", dir.file("a/main.c"));
    // The first Enter ends the file name, and the second, which answer() adds, accepts the buffer
    // name in the brackets.
    answer(e, "^X^F", dir.file("b/main.c") + "\r"); // Enter takes the offered name
    EXPECT_TRUE(said(e, "Buffer name[main.c0]: "));
    EXPECT_EQ(ed.current_buffer->name, "main.c0");
    EXPECT_EQ(e.text(), "b");
    // main.c0 belongs to the file from b by now, so the offer moves on to main.c1.
    answer(e, "^X^F", dir.file("c/main.c") + "\r");
    EXPECT_EQ(ed.current_buffer->name, "main.c1");
    // Aborting the buffer-name prompt of view-file changes nothing.
    dir.write("d/main.c", "");
    std::filesystem::create_directory(dir.file("d"));
    dir.write("d/main.c", "d");
    uint32_t modes = ed.current_buffer->modes;
    // "\r" ends the file name and \x07, which is ^G, aborts the buffer-name prompt that follows.
    // The current buffer, its modes and the buffer list must be as before, so VIEW may not be set
    // ahead of that prompt.
    e.type(Editor::encode_script("^X^V") + dir.file("d/main.c") + "\r\x07");
    EXPECT_EQ(ed.current_buffer->name, "main.c1");
    EXPECT_EQ(ed.current_buffer->modes, modes);
    EXPECT_EQ(find_buffer("main.c2", false, 0), nullptr);
}

// Needs a file system that tells upper from lower case; on one that does not, the second write
// would replace the first file. The second find must open its own file and not return to the
// buffer of the first.
TEST(FindFile, NamesKeepTheirCase) {
    TempDir dir;
    dir.write("Read.ME", "upper\n");
    dir.write("read.me", "lower\n");
    Editor e;
    answer(e, "^X^F", dir.file("Read.ME"));
    answer(e, "^X^F", dir.file("read.me"));
    EXPECT_EQ(e.text(), "lower");
    EXPECT_EQ(ed.current_buffer->file_name, dir.file("read.me"));
}

TEST(FindFile, ViewFileSetsView) {
    TempDir dir;
    dir.write("f", "text\n");
    Editor e;
    answer(e, "^X^V", dir.file("f"));
    EXPECT_TRUE(ed.current_buffer->modes & MD_VIEW);
    // Inserting and saving are both refused in VIEW mode. The refusal comes on the key itself,
    // before any file name is asked for.
    e.keys("^X^I");
    EXPECT_EQ(e.message(), "[Key illegal in VIEW mode]");
    e.keys("^X^S");
    EXPECT_EQ(e.message(), "[Key illegal in VIEW mode]");
    // Giving the buffer another file name also ends VIEW mode, so the text can be edited and saved
    // under the new name.
    answer(e, "^XN", dir.file("g"));
    EXPECT_FALSE(ed.current_buffer->modes & MD_VIEW);
    EXPECT_EQ(ed.current_buffer->file_name, dir.file("g"));
}

TEST(FindFile, BadFilesGiveClearMessagesAndLoseNothing) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    Editor e;
    answer(e, "^X^F", dir.file("sub"));
    // The message carries the name as given and the system's own words for the error.
    EXPECT_EQ(e.message(), "%Cannot read " + dir.file("sub") + ": Is a directory");
    // The empty buffer is not saved over the directory without a question.
    e.type("x");
    // The "n" declines the question about saving over what was not read. Without the question the
    // save would go straight for the directory's name.
    e.keys("^X^S n");
    EXPECT_EQ(e.message(), "[Aborted]");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("sub")));

    if (::geteuid() != 0) { // root reads everything
        dir.write("secret", "s\n");
        ::chmod(dir.file("secret").c_str(), 0);
        answer(e, "^X^F", dir.file("secret"));
        EXPECT_EQ(e.message(), "%Cannot read " + dir.file("secret") + ": Permission denied");
        // A file that could not be read at all leaves the buffer marked as truncated, the same
        // mark as after a read cut short. OutOfMemoryKeepsWhatWasReadAndMarksItTruncated shows
        // that saving such a buffer asks first.
        EXPECT_TRUE(ed.current_buffer->flags & BF_TRUNCATED);
    }
}

TEST(ReadFile, ReplacesTheTextAndAsksAboutChanges) {
    TempDir dir;
    dir.write("f", "from file\n");
    Editor e;
    e.type("typed");
    // answer() does not fit here, because the reply to the question about changes has to come
    // after the Enter that ends the file name.
    e.type(Editor::encode_script("^X^R") + dir.file("f") + "\rn");
    EXPECT_EQ(e.text(), "typed"); // declined to discard the change
    e.type(Editor::encode_script("^X^R") + dir.file("f") + "\ry");
    EXPECT_EQ(e.text(), "from file");
    EXPECT_EQ(ed.current_buffer->file_name, dir.file("f"));
    // The text now equals the file, so the change flag is cleared along with the discarded typing.
    EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);
}

// `at_end` puts the point on the buffer's header line instead of on "two". `line` is the point's
// line after the insertion, counted from 1.
struct InsertCase {
    const char* name;
    bool yankflag;
    bool at_end;
    const char* text;
    int line;
};

TEST(InsertFile, LinesGoAboveThePointLine) {
    const InsertCase cases[] = {
        {"point after the text", false, false, "one\nA\nB\ntwo", 4},
        {"point on the first inserted line", true, false, "one\nA\nB\ntwo", 2},
        {"at the end of the buffer", false, true, "one\ntwo\nA\nB", 5},
        {"at the end, yankflag", true, true, "one\ntwo\nA\nB", 3},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("f", "one\ntwo\n");
        dir.write("ins", "A\nB\n");
        Editor e(24, 80, {dir.file("f")});
        // settings is shared by the whole process, so each row sets the flag, the false ones too.
        settings.yankflag = c.yankflag;
        // header_line stands after the last text line, so inserting above it appends to the text.
        ed.current_window->dot.line =
            c.at_end ? ed.current_buffer->header_line : ed.current_buffer->first_line()->next();
        answer(e, "^X^I", dir.file("ins"));
        EXPECT_EQ(e.message(), "[Inserted 2 lines]");
        EXPECT_EQ(e.text(), c.text);
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.offset(), 0);
        EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED);
    }
    // A file that cannot be found gives a plain message; the insertion is tried in a fresh editor
    // with no file.
    Editor e;
    answer(e, "^X^I", "/nonexistent/file");
    EXPECT_EQ(e.message(), "[No such file]");
}

TEST(InsertFile, MarksOnThePointLineGoToItsStart) {
    TempDir dir;
    dir.write("f", "one\ntwo\nthree\n");
    dir.write("ins", "A\nB\n");
    Editor e(24, 80, {dir.file("f")});
    Window* wp = ed.current_window;
    Line* two = ed.current_buffer->first_line()->next();
    // The offsets are set by hand and are not zero, so that a move to the start of the line can be
    // seen. marks[2] is on "three", which the insertion does not touch.
    wp->dot = {two, 1};
    wp->marks[1] = {two, 2};
    wp->marks[2] = {two->next(), 1};
    answer(e, "^X^I", dir.file("ins"));
    ASSERT_EQ(e.text(), "one\nA\nB\ntwo\nthree");
    // The checks go through the point and not through `two`, so they do not rely on the old Line
    // pointer after the insertion.
    EXPECT_EQ(wp->marks[1].line, wp->dot.line);
    EXPECT_EQ(wp->marks[1].offset, 0);
    EXPECT_EQ(wp->marks[2].line, wp->dot.line->next()); // another line keeps its offset
    EXPECT_EQ(wp->marks[2].offset, 1);
}

TEST(Restricted, FileCommandsAreRefused) {
    TempDir dir;
    dir.write("f", "text\n");
    // -r starts the editor in restricted mode, with the file to edit named on the command line.
    Editor e(24, 80, {"-r", dir.file("f")});
    for (const char* keys : {"^X^F", "^X^V", "^X^R", "^X^I", "^X^W", "^X^A", "^XN"}) {
        // Sends the command key with no file name after it: the refusal must come before the
        // prompt.
        e.keys(keys);
        EXPECT_EQ(e.message(), "[That command is RESTRICTED]") << keys;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("other")));
    EXPECT_EQ(ed.current_buffer->file_name, dir.file("f"));
    e.type("x");
    e.keys("^X^S"); // the file being edited can still be saved
    EXPECT_EQ(dir.read("f"), "xtext\n");
}

} // namespace

namespace {

// show-files has no key of its own: its prompt is answered from the input.
std::string show_files_answering(Editor& e, const std::string& typed) {
    // The space ends the pop-up's wait for a key.
    e.terminal().feed(typed + "\r ");
    // The input must be queued before this call, because show_files reads its prompt and its
    // pop-up key from the terminal before it returns.
    EXPECT_EQ(show_files(FALSE, 1), TRUE);
    return e.list_text("File List");
}

TEST(ShowFiles, ListsMatchingEntriesSortedWithDirectoriesMarked) {
    TempDir dir;
    for (const char* name : {"beta.c", "alpha.c", "Alpha.h", "alpha.h"}) dir.write(name, "");
    std::filesystem::create_directory(dir.file("alpha.d"));
    Editor e;
    // Entries are listed with the path that was typed in front, so the expected lines carry the
    // directory too.
    const std::string d = dir.path() + "/";
    // "al" is matched as the start of the name and with its case, so Alpha.h and beta.c stay out.
    // The directory alpha.d is sorted among the files and gets a final '/'.
    EXPECT_EQ(show_files_answering(e, dir.file("al")),
              d + "alpha.c\n" + d + "alpha.d/\n" + d + "alpha.h");
    // A directory named without the final '/' lists its entries.
    std::string all = show_files_answering(e, dir.path());
    EXPECT_NE(all.find(d + "Alpha.h\n"), std::string::npos);
    EXPECT_NE(all.find(d + "beta.c"), std::string::npos);
    // The list is kept in a buffer like any other, but a hidden one, which file_buffers() below
    // would skip.
    EXPECT_TRUE(find_buffer("File List", false, 0)->flags & BF_INVISIBLE);
}

} // namespace

namespace {

TEST(FindFile, NewScreenGivesTheBufferAScreenOfItsOwn) {
    TempDir dir;
    dir.write("f", "text\n");
    Editor e;
    settings.newscreen = true;
    // Kept for the comparison after the find: the current screen must be another one, named after
    // the buffer, with its window showing that buffer.
    Screen* first = ed.current_screen;
    answer(e, "^X^F", dir.file("f"));
    EXPECT_NE(ed.current_screen, first);
    EXPECT_EQ(ed.current_screen->name, "f");
    EXPECT_EQ(ed.current_buffer->name, "f");
    EXPECT_EQ(ed.current_window->buffer, ed.current_buffer);
    EXPECT_EQ(e.text(), "text");
}

TEST(InsertFile, IsOneUndoStep) {
    TempDir dir;
    dir.write("f", "one\ntwo\n");
    dir.write("ins", "A\nB\n");
    Editor e(24, 80, {dir.file("f")});
    answer(e, "^X^I", dir.file("ins"));
    EXPECT_EQ(e.text(), "A\nB\none\ntwo");
    e.keys("^_");
    EXPECT_EQ(e.text(), "one\ntwo");
}

TEST(ReadFile, OutOfMemoryKeepsWhatWasReadAndMarksItTruncated) {
    TempDir dir;
    std::string bytes;
    // Lines long enough that the buffer needs several blocks for them.
    for (int i = 0; i < 100; ++i)
        bytes += "line " + std::to_string(i) + std::string(1000, 'y') + "\n";
    dir.write("f", bytes);
    Editor e;
    // Allocation failures are switched on just before the direct call to read_into_buffer and off
    // right after it. Left on, they would also reach the typing and the save below.
    fail_every_allocation(3);
    int status = read_into_buffer(dir.file("f"), false);
    fail_every_allocation(0);
    // Running out of memory still counts as a read that worked. The shortage is told by
    // BF_TRUNCATED and the message.
    EXPECT_EQ(status, TRUE);
    EXPECT_TRUE(ed.current_buffer->flags & BF_TRUNCATED);
    EXPECT_EQ(e.message().rfind("[OUT OF MEMORY, Read ", 0), 0u) << e.message();
    EXPECT_FALSE(e.text().empty());
    // rfind with position 0 tests whether the file begins with the kept text. The added "\n" makes
    // the last kept line a whole one, so a line cut in the middle would fail here.
    EXPECT_EQ(bytes.rfind(e.text() + "\n", 0), 0u); // the lines read so far, in order
    e.type("x");
    e.keys("^X^S n"); // saving the shortened text asks first
    EXPECT_EQ(dir.read("f"), bytes);
}

TEST(Hooks, WriteHookRunsBeforeTheWrite) {
    TempDir dir;
    dir.write("f", "text\n");
    Editor e(24, 80, {dir.file("f")});
    // A hook is a key binding, so both its kind and its command have to be set.
    hooks.writehook.kind = KB_COMMAND;
    hooks.writehook.command = insert_space;
    e.type("x");
    e.keys("^X^S");
    // The point stands after the typed "x", so the space lands there. It can only be in the file
    // if the hook ran before the text was written out.
    EXPECT_EQ(dir.read("f"), "x text\n");
}

// Replacing a file by renaming a temporary one over it needs write permission on the directory,
// not on the file. The file's own mode therefore has to be checked, or this save would go through.
TEST(SafeSaveProtection, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    TempDir dir;
    dir.write("f", "text\n");
    ::chmod(dir.file("f").c_str(), 0444);
    Editor e(24, 80, {dir.file("f")});
    e.type("x");
    e.keys("^X^S");
    EXPECT_EQ(e.message(), "Cannot open file for writing");
    EXPECT_EQ(dir.read("f"), "text\n");
}

} // namespace

namespace {

// Counts the buffers that hold a file. Hidden buffers and those without a file name are left out.
int file_buffers() {
    int n = 0;
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        if (!(bp->flags & BF_INVISIBLE) && !bp->file_name.empty()) ++n;
    return n;
}

TEST(FindFile, OneFileOneBufferUnderAnyName) {
    TempDir dir;
    dir.write("a.txt", "text\n");
    // The link target is relative to the directory of the link, so "soft" leads to the a.txt
    // beside it.
    ASSERT_EQ(::symlink("a.txt", dir.file("soft").c_str()), 0);
    // A hard link's path gives no hint of a.txt, so comparing names, even resolved ones, cannot
    // find the old buffer; the identity of the file has to be compared.
    ASSERT_EQ(::link(dir.file("a.txt").c_str(), dir.file("hard").c_str()), 0);
    // "sub/../a.txt" resolves only if sub exists.
    std::filesystem::create_directory(dir.file("sub"));
    Editor e;
    answer(e, "^X^F", dir.file("a.txt"));
    e.type("changed ");
    for (const char* other : {"./a.txt", "sub/../a.txt", "soft", "hard"}) {
        answer(e, "^X^F", dir.file(other));
        EXPECT_EQ(e.message(), "[Old buffer]") << other;
        // The unsaved change is still there, so none of the other names caused the file to be read
        // again.
        EXPECT_EQ(e.text(), "changed text") << other;
    }
    EXPECT_EQ(file_buffers(), 1);
    EXPECT_FALSE(said(e, "File in use by")); // the editor's own lock asks nothing
}

TEST(FindFile, FileNamedTwiceOnTheCommandLineIsOneBuffer) {
    TempDir dir;
    dir.write("a.txt", "text\n");
    Editor e(24, 80, {dir.file("a.txt"), dir.file("./a.txt"), dir.path() + "//a.txt"});
    EXPECT_EQ(file_buffers(), 1);
    EXPECT_EQ(e.text(), "text");
    // Matches the start of the message, since the holder of the lock and the time come after it.
    EXPECT_TRUE(std::none_of(e.messages().begin(), e.messages().end(), [](const std::string& m) {
        return m.rfind("File in use by", 0) == 0;
    }));
}

TEST(FindFile, OwnLockUnderAnotherNameIsNoQuestion) {
    TempDir dir;
    dir.write("a.txt", "text\n");
    Editor e;
    answer(e, "^X^F", dir.file("a.txt"));
    // read-file takes the lock again, under another name of the same file.
    answer(e, "^X^R", dir.file("./a.txt"));
    EXPECT_EQ(e.message(), "[Read 1 line]");
    EXPECT_FALSE(ed.current_buffer->modes & MD_VIEW);
    // A lock with this process id that this editor did not make is stale
    // (an earlier process had the id).
    dir.write("b.txt", "b\n");
    // A lock file has four lines: process id, user, host and time. The host must be the one this
    // editor would record, because a lock from another host is not taken over. So HOST is used if
    // it is set, and gethostname otherwise.
    dir.write(
        "_xlk/b.txt", std::to_string(::getpid()) + "\nann\n" + [] {
            char host[256] = {};
            ::gethostname(host, sizeof host - 1);
            const char* env = std::getenv("HOST");
            return std::string(env ? env : host);
        }() + "\nMon Dec 21 02:57:46 2026\n");
    answer(e, "^X^F", dir.file("b.txt"));
    EXPECT_EQ(e.message(), "[Read 1 line]");
    // The user line "ann" is gone, which shows that the old lock was rewritten and not just passed
    // over.
    EXPECT_EQ(dir.read("_xlk/b.txt").find("ann"), std::string::npos);
}

} // namespace

namespace {

// Covers find-file and the command line with the same checks. Opening such a file must neither
// complain about the lock nor set VIEW, although there is no directory to put a lock in yet.
TEST(FindFile, NewFileInADirectoryThatDoesNotExist) {
    TempDir dir;
    std::string missing = dir.file("not/yet");
    std::string name = missing + "/f.txt";
    for (bool from_command_line : {false, true}) {
        SCOPED_TRACE(from_command_line ? "command line" : "find-file");
        Editor e(24, 80,
                 from_command_line ? std::vector<std::string>{name} : std::vector<std::string>{});
        if (!from_command_line) answer(e, "^X^F", name);
        EXPECT_EQ(e.message(), "[New file in a directory that does not exist: " + missing + "]");
        EXPECT_FALSE(ed.current_buffer->modes & MD_VIEW);
        EXPECT_TRUE(std::none_of(e.messages().begin(), e.messages().end(),
                                 [](const std::string& m) { return m.rfind("LOCK", 0) == 0; }));
        e.type("text");
        EXPECT_EQ(e.text(), "text");
        // With "n" the save is given up as a whole: no directory is made, and the change flag
        // stays set, so the text still counts as unsaved.
        e.keys("^X^S n");
        EXPECT_TRUE(said(e, "Directory " + missing + " does not exist..create it [y/n]? "));
        EXPECT_EQ(e.message(), "[Not written: the directory " + missing + " does not exist]");
        EXPECT_FALSE(std::filesystem::exists(dir.file("not")));
        EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED);
    }
    Editor e(24, 80, {name});
    e.type("text");
    // With "y" the save makes both missing levels, "not" and "not/yet", and then writes the file.
    e.keys("^X^S y");
    EXPECT_EQ(e.message(), "[Wrote 1 line]");
    EXPECT_EQ(dir.read("not/yet/f.txt"), "text\n");
    EXPECT_TRUE(std::filesystem::exists(missing + "/_xlk/f.txt")); // locked from now on
}

} // namespace
