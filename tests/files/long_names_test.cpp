// File names up to the longest the system takes are never cut: reading,
// locking and saving reach the file named, and a longer name is refused
// with a message before anything is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Builds paths at the system's length limits and one byte past them, then opens, types and saves
// through a real Editor. put() and get() go to the disk without the editor, so what they find does
// not rest on the code being tested. deep_name() makes the directories for a path of an exact
// length, and exists_beside() looks for locks whose full path would be too long to open. The
// editors in the first two tests live in inner blocks, because the files or locks are checked
// after they are gone.
void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void answer(Editor& e, const std::string& keys, const std::string& reply) {
    e.type(Editor::encode_script(keys) + reply + "\r");
}

// Directories under `root` so that root/.../<leaf> is `length` bytes long.
std::string deep_name(const std::string& root, size_t length, size_t leaf) {
    // With a root of 20 bytes, length 300 and leaf 50, the first pass adds "/" and 200 bytes,
    // giving 221. The second adds "/" and 27, giving 249. Then 249 + 1 + 50 is 300, the loop ends,
    // and the file name gets 50 bytes.
    std::string path = root;
    while (path.size() + 1 + leaf < length) {
        size_t part = std::min<size_t>(200, length - path.size() - 1 - leaf - 1);
        // Happens when a single byte is missing, since a directory takes at least two, "/" and a
        // letter. The file name then comes out one byte shorter than `leaf`, and the whole length
        // is still right.
        if (part == 0) part = 1;
        path += "/" + std::string(part, 'd');
        ::mkdir(path.c_str(), 0755);
    }
    return path + "/" + std::string(length - path.size() - 1, 'f');
}

// Whether a name beside `file` exists, reached through its directory (the
// whole path may be longer than the system takes).
bool exists_beside(const std::string& file, const std::string& name) {
    std::string dir = file.substr(0, file.rfind('/'));
    int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY);
    struct stat st;
    // fstatat starts from the open directory, so just the short relative name counts against the
    // limit. For a path of 4095 bytes, putting "_xlk/" into it would make 4100. If the directory
    // did not open, the answer is false.
    bool found = fd >= 0 && ::fstatat(fd, name.c_str(), &st, 0) == 0;
    if (fd >= 0) ::close(fd);
    return found;
}

TEST(LongNames, NameOfAnyLengthReachesThatFile) {
    TempDir dir;
    std::string d = dir.file(std::string(248, 'D'));
    ASSERT_EQ(::mkdir(d.c_str(), 0755), 0);
    // "victim" is the beginning of the other name, so a path cut at that point would read and
    // overwrite the wrong file.
    std::string victim = d + "/victim", intended = d + "/victim.intended.txt";
    put(victim, "victim\n");
    put(intended, "intended\n");
    {
        Editor e(24, 80, {intended});
        EXPECT_EQ(e.text(), "intended");
        e.type("x");
        e.keys("^X^S");
        EXPECT_EQ(ed.current_buffer->file_name, intended);
    }
    EXPECT_EQ(get(intended), "xintended\n");
    EXPECT_EQ(get(victim), "victim\n");
}

TEST(LongNames, LongestNameIsLockedSavedAndSafeSaved) {
    TempDir dir;
    // PATH_MAX counts the ending null byte, so the longest usable path is one less. NAME_MAX does
    // not, so the last part may be that long in full.
    std::string name = deep_name(dir.path(), PATH_MAX - 1, NAME_MAX);
    ASSERT_EQ(name.size(), size_t{PATH_MAX - 1});
    std::string leaf = name.substr(name.rfind('/') + 1);
    ASSERT_EQ(leaf.size(), size_t{NAME_MAX});
    {
        Editor e;
        answer(e, "^X^F", name);
        EXPECT_EQ(e.message(), "[New file]");
        EXPECT_EQ(ed.current_buffer->file_name, name);
        EXPECT_FALSE(ed.current_buffer->modes & MD_VIEW);
        EXPECT_TRUE(exists_beside(name, "_xlk/" + leaf));
        e.type("one");
        e.keys("^X^S");
        EXPECT_EQ(e.message(), "[Wrote 1 line]");
        e.type("two ");
        e.keys("^X^S"); // the file exists now: through a temporary file
        EXPECT_EQ(e.message(), "[Wrote 1 line]");
    }
    EXPECT_EQ(get(name), "onetwo \n");
    EXPECT_FALSE(exists_beside(name, "_xlk")); // the lock went at exit
}

TEST(LongNames, LongerNameIsRefusedAndNothingWritten) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string name;
        std::string message;
    };
    const Case cases[] = {
        {"whole name", deep_name(dir.path(), PATH_MAX, 10),
         "%File name too long (4096 bytes, at most 4095)"},
        {"one part", dir.file(std::string(NAME_MAX + 1, 'p')),
         "%File name too long (a part of 256 bytes, at most 255)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Editor from_command_line(24, 80, {c.name});
            // A refused name from the command line may not stay behind as the file name of some
            // buffer, where a later save would use it.
            for (Buffer* bp = ed.buffer_list; bp; bp = bp->next) EXPECT_TRUE(bp->file_name.empty());
        }
        Editor e;
        answer(e, "^X^F", c.name);
        EXPECT_EQ(e.message(), c.message);
        EXPECT_TRUE(ed.current_buffer->file_name.empty());
        // Gives the buffer something to write, so that ^X^W has text to lose or misplace if the
        // name were accepted.
        e.type("text");
        for (const char* command : {"^X^W", "^XN"}) {
            answer(e, command, c.name);
            EXPECT_EQ(e.message(), c.message) << command;
            EXPECT_TRUE(ed.current_buffer->file_name.empty()) << command;
        }
    }
    std::error_code ec;
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir.path(), ec))
        EXPECT_TRUE(entry.is_directory()) << entry.path(); // no file anywhere
}

} // namespace
