// Saving: the safe save never damages the old file, keeps its permissions,
// links and symbolic links, and says what happened when it fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/terminal_modes.hpp"
#include "files/files.hpp"
#include "files/sysio.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Saves through the editor's keys in a scratch directory and judges each save by what is left
// there: contents, mode, inode, links, attributes and the number of entries. A temporary file left
// behind shows up as one entry too many, with `_xlk` left out of the count. Faults and signals are
// armed after the editor has opened its file, so that they strike the save and not the opening; a
// skip count picks which call of a kind is hit. Tests that end the process run the save in a
// child, and the parent then inspects the directory.
int entries_in(const std::string& dir) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename() != "_xlk") ++n;
    return n;
}

struct SaveFault {
    const char* name;
    SysOp op;
    bool short_write;
    // Only a prefix is compared, because after a failed rename the message goes on with a
    // temporary name that differs each time.
    const char* message_start;
    bool copy_left; // the new text is kept in a temporary file
};

TEST(SafeSave, FailureLeavesTheOldFileWhole) {
    // A failure before the rename leaves nothing beside the old file. When the rename itself fails
    // the new text is already complete, so it is kept and the message tells where.
    const SaveFault faults[] = {
        {"disk full midway", SYS_WRITE, true, "Write I/O error", false},
        {"fsync fails", SYS_FSYNC, false, "Write I/O error", false},
        {"close fails", SYS_CLOSE, false, "Error closing file", false},
        {"temporary file cannot be made", SYS_OPEN, false, "Cannot open file for writing", false},
        {"rename fails", SYS_RENAME, false, "[Wrote 1 line, saved as ", true},
    };
    const std::string old_text = "old text\n";
    for (const SaveFault& f : faults) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        dir.write("f", old_text);
        Editor e(24, 80, {dir.file("f")});
        e.type("new ");
        sys_inject_fault(f.op, 0, f.op == SYS_OPEN ? EIO : ENOSPC, f.short_write);
        e.keys("^X^S");
        // Disarmed before the checks, so that no fault left over can strike a later call.
        sys_clear_faults();
        EXPECT_EQ(dir.read("f"), old_text);
        // The buffer still counts as changed, so the user can save again once the trouble is over.
        EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED);
        // rfind with position 0 matches only at the start, which makes it a prefix test.
        EXPECT_EQ(e.message().rfind(f.message_start, 0), 0u) << e.message();
        // Two entries are the old file and the kept copy; one is the old file alone.
        EXPECT_EQ(entries_in(dir.path()), f.copy_left ? 2 : 1);
        if (f.copy_left) {
            std::string temp = e.message().substr(std::string(f.message_start).size());
            temp.pop_back(); // the closing bracket
            // The message gives a full path, while the directory helper wants the name within it,
            // hence filename().
            EXPECT_EQ(dir.read(std::filesystem::path(temp).filename()), "new old text\n");
        }
    }
}

TEST(SafeSave, KeepsModeSymbolicLinkAndHardLinks) {
    TempDir dir;
    dir.write("script", "echo\n");
    ::chmod(dir.file("script").c_str(), 0755);
    // The target is relative, so it is resolved within the temporary directory, where the script
    // lies.
    ASSERT_EQ(::symlink("script", dir.file("link").c_str()), 0);
    dir.write("shared", "one\n");
    ASSERT_EQ(::link(dir.file("shared").c_str(), dir.file("other").c_str()), 0);
    {
        Editor e(24, 80, {dir.file("link")});
        e.type("# ");
        e.keys("^X^S");
        EXPECT_EQ(e.message(), "[Wrote 1 line]");
    }
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the script, hiding a link
    // that had been replaced by a plain file.
    ASSERT_EQ(::lstat(dir.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.read("script"), "# echo\n");
    ASSERT_EQ(::stat(dir.file("script").c_str(), &st), 0);
    // The mask 07777 takes in the set-id and sticky bits besides the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    {
        Editor e(24, 80, {dir.file("shared")});
        e.type("two ");
        e.keys("^X^S");
        EXPECT_EQ(e.message(), "[Wrote 1 line]");
    }
    // Read through the other name: the new text is seen there only if the shared inode was
    // written, since renaming a new file over "shared" would leave "other" with the old text.
    EXPECT_EQ(dir.read("other"), "two one\n");
    ASSERT_EQ(::stat(dir.file("shared").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    // The four are script, link, shared and other.
    EXPECT_EQ(entries_in(dir.path()), 4); // no temporary file left behind
}

TEST(SafeSave, SaveWritesOnlyChangedBuffersAndNeedsAName) {
    TempDir dir;
    dir.write("f", "text\n");
    Editor e(24, 80, {dir.file("f")});
    ::unlink(dir.file("f").c_str());
    // The file has just been deleted, so a save that wrote anything would bring it back, and one
    // that spoke would add to this count.
    size_t before = e.messages().size();
    e.keys("^X^S");
    EXPECT_EQ(e.messages().size(), before); // unchanged: nothing written, nothing said
    EXPECT_FALSE(std::filesystem::exists(dir.file("f")));
    ed.current_buffer->file_name.clear();
    // Typing marks the buffer changed, so that the save gets as far as needing a name.
    e.type("x");
    e.keys("^X^S");
    EXPECT_EQ(e.message(), "No file name");
}

TEST(SafeSave, TruncatedOrNarrowedBufferAsksFirst) {
    const std::pair<int, const char*> cases[] = {
        {BF_TRUNCATED, "Truncated file..write it out [y/n]? "},
        {BF_NARROWED, "Narrowed Buffer..write it out [y/n]? "},
    };
    for (auto [flag, question] : cases) {
        TempDir dir;
        dir.write("f", "text\n");
        Editor e(24, 80, {dir.file("f")});
        e.type("x");
        // Added with |= so that the changed flag set by typing stays; without that flag the save
        // would pass in silence and never ask.
        ed.current_buffer->flags |= flag;
        e.keys("^X^S n");
        EXPECT_EQ(e.message(), "[Aborted]");
        // The question is looked up among all the messages because "[Aborted]" has replaced it as
        // the latest.
        EXPECT_NE(std::find(e.messages().begin(), e.messages().end(), question),
                  e.messages().end());
        EXPECT_EQ(dir.read("f"), "text\n");
        // Refusing cleared neither the flag nor the change, so the same keys ask again and this
        // time the answer lets the text out.
        e.keys("^X^S y");
        EXPECT_EQ(dir.read("f"), "xtext\n");
    }
}

TEST(SafeSave, WithoutSafeSaveTheFileIsOverwrittenInPlace) {
    TempDir dir;
    dir.write("f", "text\n");
    // The inode number tells the two ways of saving apart: renaming a new file into place changes
    // it, writing into the old file keeps it.
    ino_t inode = std::filesystem::exists(dir.file("f")) ? [&] {
        struct stat st;
        ::stat(dir.file("f").c_str(), &st);
        return st.st_ino;
    }() : 0;
    Editor e(24, 80, {dir.file("f")});
    settings.ssave = false;
    e.type("x");
    e.keys("^X^S");
    struct stat st;
    ::stat(dir.file("f").c_str(), &st);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(dir.read("f"), "xtext\n");
}

TEST(SafeSave, WriteAndAppendFile) {
    TempDir dir;
    dir.write("f", "text\n");
    dir.write("log", "before\n");
    Editor e(24, 80, {dir.file("f")});
    e.type("x");
    // Only the keys go through encode_script. The path and the closing \r are typed raw, so
    // nothing in the path can be read as key notation.
    e.type(Editor::encode_script("^X^A") + dir.file("log") + "\r");
    EXPECT_EQ(dir.read("log"), "before\nxtext\n");
    // Appending leaves the buffer tied to its own file, though it clears the changed flag. Writing
    // with ^X^W below makes the new name the buffer's own.
    EXPECT_EQ(ed.current_buffer->file_name, dir.file("f"));
    EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);

    e.type("y");
    // Quotes, `$(x)` and a line break would all be altered or run if the name ever passed through
    // a shell.
    std::string odd = dir.file("name with 'quotes' $(x) and\nnewline");
    std::string quoted; // blanks and control characters are quoted in the prompt
    for (char c : odd) {
        // \x11 is ^Q, put before a blank or line break so that the prompt takes it as part of the
        // name. The quotes and the dollar sign need none.
        if (c == ' ' || c == '\n') quoted += '\x11';
        quoted += c;
    }
    e.type(Editor::encode_script("^X^W") + quoted + "\r");
    EXPECT_EQ(e.message(), "[Wrote 1 line]");
    EXPECT_EQ(ed.current_buffer->file_name, odd);
    EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);
    EXPECT_EQ(dir.read("name with 'quotes' $(x) and\nnewline"), "xytext\n");
}

// The temporary file a failed rename leaves, as its message names it.
std::string temporary_of_failed_rename(Editor& e) {
    // Failing the rename stops the save at the point where the temporary file is complete but has
    // not yet taken the real name.
    sys_inject_fault(SYS_RENAME, 0, EXDEV);
    e.keys("^X^S");
    sys_clear_faults();
    const std::string lead = "[Wrote 1 line, saved as ";
    std::string m = e.message();
    // An empty result means that the save ended with some other message; the caller must check for
    // it.
    if (m.rfind(lead, 0) != 0) return "";
    // The lead is 24 characters and the closing bracket one, so a message of 60 characters yields
    // a path of 35.
    return m.substr(lead.size(), m.size() - lead.size() - 1);
}

TEST(SafeSave, TemporaryNamesAreUnpredictableAndTellWhoseTheyAre) {
    TempDir dir;
    dir.write("notes.txt", "old\n");
    std::vector<std::string> names;
    for (int run = 0; run < 2; ++run) {
        Editor e(24, 80, {dir.file("notes.txt")});
        // Both runs start from the same seed, so a name drawn from it alone would come out the
        // same twice and fail the last comparison.
        settings.seed = 1; // the macro language's generator plays no part
        e.type("new ");
        std::string temp = temporary_of_failed_rename(e);
        // Stops before the name is used, and prints the message that did not have the expected
        // form.
        ASSERT_FALSE(temp.empty()) << e.message();
        std::string leaf = std::filesystem::path(temp).filename();
        EXPECT_TRUE(std::regex_match(leaf, std::regex(R"(\.notes\.txt\.qv-[A-Za-z0-9]{6})")))
            << leaf;
        EXPECT_EQ(dir.read(leaf), "new old\n");
        names.push_back(leaf);
    }
    EXPECT_NE(names[0], names[1]);
    // Both renames failed, so the original still holds its first text and the second run began
    // from the same state as the first.
    EXPECT_EQ(dir.read("notes.txt"), "old\n");
}

TEST(SafeSave, NamesTakenBeforehandDoNotBlockSaving) {
    TempDir dir;
    dir.write("f", "old\n");
    // Every name an earlier, predictable scheme would have drawn.
    for (int i = 0; i < 1000; ++i) dir.write("f" + std::to_string(i), "");
    Editor e(24, 80, {dir.file("f")});
    e.type("new ");
    e.keys("^X^S");
    EXPECT_EQ(e.message(), "[Wrote 1 line]");
    EXPECT_EQ(dir.read("f"), "new old\n");
    // The thousand decoys from f0 to f999, and f itself.
    EXPECT_EQ(entries_in(dir.path()), 1001);
}

// A signal ending the editor at any step of a save: the old file is whole,
// the new text is in the emergency save, and no temporary file is left.
TEST(SafeSaveDeathTest, SignalDuringTheSaveLeavesNoTemporaryFile) {
    // Each signal comes no later than the rename, so f must still hold the old text. The skip
    // count of 0 means the first call of that kind after arming.
    const std::pair<const char*, SysOp> steps[] = {{"while writing", SYS_WRITE},
                                                   {"while flushing", SYS_FSYNC},
                                                   {"before renaming", SYS_RENAME}};
    for (auto [step, op] : steps) {
        SCOPED_TRACE(step);
        TempDir dir;
        dir.write("f", "old\n");
        // The block runs in a child process, so the handlers and the signal never touch the test
        // program itself. The child must exit with 2, not die of the signal, and its error output
        // must name the emergency save.
        EXPECT_EXIT(
            {
                Editor e(24, 80, {dir.file("f")});
                e.type("new ");
                install_emergency_handlers();
                sys_raise_at(op, 0, SIGTERM);
                e.keys("^X^S");
            },
            ::testing::ExitedWithCode(2), "saved .*f.save");
        EXPECT_EQ(dir.read("f"), "old\n");
        EXPECT_EQ(dir.read("f.save"), "new old\n");
        // Just f and f.save.
        EXPECT_EQ(entries_in(dir.path()), 2);
    }
}

// A file with a second hard link, so that saving writes it in place.
void write_linked(const TempDir& dir, const std::string& text) {
    dir.write("f", text);
    // ASSERT_EQ needs a function returning void, and on failure it leaves only this helper, not
    // the test that called it.
    ASSERT_EQ(::link(dir.file("f").c_str(), dir.file("g").c_str()), 0);
}

TEST(SafeSave, LinkedFileCutShortKeepsTheWholeCopyBesideAndSaysSo) {
    TempDir dir;
    write_linked(dir, "old\n");
    {
        Editor e(24, 80, {dir.file("f")});
        e.type("new ");
        // The first write after arming fills the temporary copy and the second goes into f itself.
        // Skipping one therefore cuts the save short when the file is already being overwritten
        // and the copy is whole.
        sys_inject_fault(SYS_WRITE, 1, ENOSPC); // the temporary copy is written, not the file
        e.keys("^X^S");
        sys_clear_faults();
        EXPECT_EQ(e.message(), "[Wrote 1 line, saved as " + dir.file("f.interrupted-save") + "]");
        // The text is not in its proper file, so the buffer must not pass for saved.
        EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED);
    }
    EXPECT_EQ(dir.read("f.interrupted-save"), "new old\n");
    // A fresh editor on the same file has to notice the copy and name it in its opening message.
    Editor e(24, 80, {dir.file("f")});
    EXPECT_EQ(e.message(), "[A copy of this file from an interrupted save is in " +
                               dir.file("f.interrupted-save") + "]");
}

// SIGKILL at each step of the save of a file with two links: the file is
// old or new, or the whole new text is beside it under a telling name.
TEST(SafeSaveDeathTest, KillDuringTheSaveOfALinkedFileLosesNothing) {
    struct Step {
        const char* name;
        SysOp op;
        int skip;
        // A null pointer means that the contents are not checked: before the flush in place ends,
        // nothing is promised about them.
        const char* file; // what the file holds afterwards ("" cut short)
        bool copy;        // the whole new text is beside it
    };
    // Skip 0 strikes during the temporary copy, before f is touched, so f is old and no copy has
    // the telling name yet. Skip 1 strikes in the second round: f is already cut to nothing when
    // its write begins, and by then f.interrupted-save exists.
    const Step steps[] = {
        {"writing the temporary copy", SYS_WRITE, 0, "old\n", false},
        {"flushing the temporary copy", SYS_FSYNC, 0, "old\n", false},
        {"writing the file in place", SYS_WRITE, 1, "", true},
        {"flushing the file in place", SYS_FSYNC, 1, nullptr, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        TempDir dir;
        write_linked(dir, "old\n");
        // SIGKILL cannot be caught, so no handler can tidy up or make an emergency save. Whatever
        // protects the text must already be on disk when the signal comes.
        EXPECT_EXIT(
            {
                Editor e(24, 80, {dir.file("f")});
                e.type("new ");
                sys_raise_at(step.op, step.skip, SIGKILL);
                e.keys("^X^S");
            },
            ::testing::KilledBySignal(SIGKILL), "");
        if (step.file) {
            // Read through the second link, which shares the inode with f and so shows the same
            // state.
            EXPECT_EQ(dir.read("g"), step.file);
        }
        EXPECT_EQ(std::filesystem::exists(dir.file("f.interrupted-save")), step.copy);
        if (step.copy) {
            EXPECT_EQ(dir.read("f.interrupted-save"), "new old\n");
            Editor e(24, 80, {dir.file("f")});
            EXPECT_EQ(e.message().rfind("[A copy of this file from an interrupted save", 0), 0u)
                << e.message();
        }
    }
}

TEST(SafeSave, AnEarlierInterruptedCopyIsNeverOverwritten) {
    TempDir dir;
    write_linked(dir, "old\n");
    // The plain name is taken beforehand, so the new copy has to go to the next one, with -2 at
    // its end.
    dir.write("f.interrupted-save", "earlier\n");
    Editor e(24, 80, {dir.file("f")});
    e.type("new ");
    sys_inject_fault(SYS_WRITE, 1, ENOSPC);
    e.keys("^X^S");
    sys_clear_faults();
    EXPECT_EQ(e.message(), "[Wrote 1 line, saved as " + dir.file("f.interrupted-save-2") + "]");
    EXPECT_EQ(dir.read("f.interrupted-save"), "earlier\n");
    EXPECT_EQ(dir.read("f.interrupted-save-2"), "new old\n");
}

TEST(SafeSave, FileDeletedWhileOpenComesBackWithItsMode) {
    TempDir dir;
    dir.write("private", "secret\n");
    ::chmod(dir.file("private").c_str(), 0600);
    // Opened before the file is deleted, since that is the editor's only chance to see the mode.
    // When the save comes there is no old file to copy it from.
    Editor e(24, 80, {dir.file("private")});
    ::unlink(dir.file("private").c_str());
    e.type("more ");
    e.keys("^X^S");
    struct stat st;
    ASSERT_EQ(::stat(dir.file("private").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(dir.read("private"), "more secret\n");
}

std::string attribute(const std::string& path, const char* name) {
    char value[256];
    ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    // A missing attribute and one longer than the 256 bytes both give "(none)". The length is
    // passed on because a value may contain NULs.
    return n < 0 ? "(none)" : std::string(value, static_cast<size_t>(n));
}

// An access list in the kernel's form: owner rw, user 4242 r, group r,
// mask r, others nothing.
std::string access_list() {
    std::string v;
    // Low byte first, whatever the machine's own order: 4242 is 0x1092 and goes out as 92 10,
    // followed by two zero bytes in its 32-bit form.
    auto u16 = [&](unsigned x) { v += char(x & 0xff), v += char(x >> 8); };
    auto u32 = [&](unsigned x) { u16(x & 0xffff), u16(x >> 16); };
    u32(2);
    // Each row is a tag, the permission bits and an id, with ~0u where the entry belongs to no
    // particular user. With the four-byte version in front, the five entries of eight bytes make
    // 44 bytes.
    const unsigned entries[][3] = {
        {0x01, 6, ~0u}, {0x02, 4, 4242}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
    for (auto& e : entries) u16(e[0]), u16(e[1]), u32(e[2]);
    return v;
}

TEST(SafeSave, ReplacementKeepsExtendedAttributesAndAccessLists) {
    TempDir dir;
    dir.write("f", "old\n");
    std::string f = dir.file("f");
    // File systems without user attributes refuse this call, and the test is then skipped, not
    // failed.
    if (::setxattr(f.c_str(), "user.origin", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no extended attributes here";
    std::string acl = access_list();
    // Access lists can be refused even where user attributes work, so only the last check depends
    // on them.
    bool with_acl =
        ::setxattr(f.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    // Read back from the file, so that the later comparison is with what the kernel reports and
    // not with the bytes handed to it.
    std::string acl_before = attribute(f, "system.posix_acl_access");
    // `before` is filled after the access list is set, because setting one can change the group
    // bits of the mode.
    struct stat before, after;
    ::stat(f.c_str(), &before);
    {
        Editor e(24, 80, {f});
        e.type("new ");
        e.keys("^X^S");
        EXPECT_EQ(e.message(), "[Wrote 1 line]");
    }
    ::stat(f.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino); // a replacement, not the old file
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(attribute(f, "user.origin"), "kept");
    if (with_acl) {
        EXPECT_EQ(attribute(f, "system.posix_acl_access"), acl_before);
    }
}

} // namespace
