// Saving: the safe save never damages the old file, keeps its permissions,
// links and symbolic links, and says what happened when it fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/buffer.hpp"
#include "files/files.hpp"
#include "files/sysio.hpp"
#include "input/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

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
    const char* message_start;
    bool copy_left; // the new text is kept in a temporary file
};

TEST(SafeSave, FailureLeavesTheOldFileWhole) {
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
        sys_clear_faults();
        EXPECT_EQ(dir.read("f"), old_text);
        EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED);
        EXPECT_EQ(e.message().rfind(f.message_start, 0), 0u) << e.message();
        EXPECT_EQ(entries_in(dir.path()), f.copy_left ? 2 : 1);
        if (f.copy_left) {
            std::string temp = e.message().substr(std::string(f.message_start).size());
            temp.pop_back(); // the closing bracket
            EXPECT_EQ(dir.read(std::filesystem::path(temp).filename()), "new old text\n");
        }
    }
}

TEST(SafeSave, KeepsModeSymbolicLinkAndHardLinks) {
    TempDir dir;
    dir.write("script", "echo\n");
    ::chmod(dir.file("script").c_str(), 0755);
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
    ASSERT_EQ(::lstat(dir.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.read("script"), "# echo\n");
    ASSERT_EQ(::stat(dir.file("script").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    {
        Editor e(24, 80, {dir.file("shared")});
        e.type("two ");
        e.keys("^X^S");
        EXPECT_EQ(e.message(), "[Wrote 1 line]");
    }
    EXPECT_EQ(dir.read("other"), "two one\n");
    ASSERT_EQ(::stat(dir.file("shared").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(entries_in(dir.path()), 4); // no temporary file left behind
}

TEST(SafeSave, SaveWritesOnlyChangedBuffersAndNeedsAName) {
    TempDir dir;
    dir.write("f", "text\n");
    Editor e(24, 80, {dir.file("f")});
    ::unlink(dir.file("f").c_str());
    size_t before = e.messages().size();
    e.keys("^X^S");
    EXPECT_EQ(e.messages().size(), before); // unchanged: nothing written, nothing said
    EXPECT_FALSE(std::filesystem::exists(dir.file("f")));
    ed.current_buffer->file_name.clear();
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
        ed.current_buffer->flags |= flag;
        e.keys("^X^S n");
        EXPECT_EQ(e.message(), "[Aborted]");
        EXPECT_NE(std::find(e.messages().begin(), e.messages().end(), question),
                  e.messages().end());
        EXPECT_EQ(dir.read("f"), "text\n");
        e.keys("^X^S y");
        EXPECT_EQ(dir.read("f"), "xtext\n");
    }
}

TEST(SafeSave, WithoutSafeSaveTheFileIsOverwrittenInPlace) {
    TempDir dir;
    dir.write("f", "text\n");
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
    e.type(Editor::encode_script("^X^A") + dir.file("log") + "\r");
    EXPECT_EQ(dir.read("log"), "before\nxtext\n");
    EXPECT_EQ(ed.current_buffer->file_name, dir.file("f"));
    EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);

    e.type("y");
    std::string odd = dir.file("name with 'quotes' $(x) and\nnewline");
    std::string quoted; // blanks and control characters are quoted in the prompt
    for (char c : odd) {
        if (c == ' ' || c == '\n') quoted += '\x11';
        quoted += c;
    }
    e.type(Editor::encode_script("^X^W") + quoted + "\r");
    EXPECT_EQ(e.message(), "[Wrote 1 line]");
    EXPECT_EQ(ed.current_buffer->file_name, odd);
    EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);
    EXPECT_EQ(dir.read("name with 'quotes' $(x) and\nnewline"), "xytext\n");
}

} // namespace
