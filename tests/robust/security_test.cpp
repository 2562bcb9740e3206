// What an attacker could plant or smuggle in: links at the names of the
// editor's own files, temporary files others could read, and file names
// that a careless shell line would run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/emergency_save.hpp"
#include "support/editor_fixture.hpp"

namespace {

// A file name typed at a prompt: blanks and control characters are taken in
// with the quote key.
std::string quoted_for_prompt(const std::string& name) {
    std::string out;
    for (char c : name) {
        // Blanks, control characters and the completion key go in quoted.
        if (static_cast<unsigned char>(c) <= ' ' || c == '?') out += '\x11';
        out += c;
    }
    return out;
}

TEST(Security, TemporaryFilesOfFiltersArePrivate) {
    Editor e;
    e.type("text");
    // The filter reports the permissions of its own input and output.
    e.type(Editor::encode_script("^X#") +
           "stat -L -c %a /dev/stdin /dev/stdout\ry"); // y: replace the text
    EXPECT_EQ(e.text(), "600\n600") << e.message();
}

// $seed as the safe save advances it, to know the temporary name it tries.
int32_t next_seed(int32_t seed) {
    int32_t next = 16807 * (seed % 127773) - 2836 * (seed / 127773);
    return next <= 0 ? next + INT32_MAX : next;
}

TEST(Security, LinksPlantedAtOurNamesAreNeverFollowed) {
    TempDir dir;
    std::string victim = dir.file("victim");
    auto plant = [&](const std::string& at) {
        std::filesystem::create_directories(std::filesystem::path(at).parent_path());
        ASSERT_EQ(::symlink(victim.c_str(), at.c_str()), 0) << at;
    };
    dir.write("f", "mine\n");
    // The lock file beside the file.
    plant(dir.file("_xlk/f"));
    {
        Editor e(24, 80, {dir.file("f")});
        EXPECT_FALSE(std::filesystem::exists(victim)) << "lock written through a link";

        // The safe save's temporary file: the name it will try first.
        settings.seed = 4242;
        plant(dir.file("f" + std::to_string(next_seed(4242) & 0xffff)));
        e.keys("^X^M VIEW RET"); // the lock was refused, so the file opened for viewing
        e.type("edited ");
        e.keys("^X^S");
        EXPECT_FALSE(std::filesystem::exists(victim)) << "temporary file written through a link";
        EXPECT_EQ(dir.read("f"), "edited mine\n");

        // The emergency save's file.
        e.type("more ");
        plant(dir.file("f.save"));
        EXPECT_EQ(emergency_save(), 1);
        EXPECT_FALSE(std::filesystem::exists(victim)) << ".save written through a link";
        EXPECT_EQ(dir.read("f.save.1"), "edited more mine\n");
    }
}

TEST(Security, OddFileNamesAreOpenedSavedAndFilteredAsTheyAre) {
    const char* const names[] = {
        "with blanks  in it",
        "quote's \"double\"",
        "new\nline",
        "-leading-dash",
        "$(touch pwned);`touch pwned2`|&<>*?",
        "tab\there",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        TempDir dir;
        std::string old_dir = std::filesystem::current_path().string();
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        dir.write(name, "abc\n");
        {
            Editor e;
            e.type(Editor::encode_script("^X^F") + quoted_for_prompt(name) + "\r");
            EXPECT_EQ(e.text(), "abc");
            e.type("x");
            e.keys("^X^S");
            EXPECT_EQ(dir.read(name), "xabc\n");
            e.type(Editor::encode_script("^X#") + "tr a-z A-Z\r");
            EXPECT_EQ(e.text(), "XABC");
            EXPECT_EQ(ed.current_buffer->file_name, name);
            e.keys("^X^S");
            EXPECT_EQ(dir.read(name), "XABC\n");
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("pwned2")));
        ASSERT_EQ(::chdir(old_dir.c_str()), 0);
    }
}

TEST(Security, StartupFileOfSomeoneElseInTheCurrentDirectoryDoesNotRun) {
    const struct {
        const char* name;
        mode_t mode;
        uid_t owner; // -1: the user's own
    } files[] = {
        {"writable by others", 0646, static_cast<uid_t>(-1)},
        {"writable by the group", 0664, static_cast<uid_t>(-1)},
        {"another user's", 0644, 65534},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        if (f.owner != static_cast<uid_t>(-1) && ::geteuid() != 0) continue; // cannot chown
        TempDir home, cwd;
        cwd.write("vexil.rc", "insert-string \"startup ran\"\n");
        ::chmod(cwd.file("vexil.rc").c_str(), f.mode);
        if (f.owner != static_cast<uid_t>(-1)) {
            ASSERT_EQ(::chown(cwd.file("vexil.rc").c_str(), f.owner, f.owner), 0);
        }
        std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
        std::string old_dir = std::filesystem::current_path().string();
        ::setenv("HOME", home.path().c_str(), 1);
        ASSERT_EQ(::chdir(cwd.path().c_str()), 0);
        {
            Editor e;
            EXPECT_EQ(e.message(), "%Not running untrusted startup file vexil.rc");
            for (const Buffer* bp = ed.buffer_list; bp; bp = bp->next)
                EXPECT_EQ(e.text_of(bp->name).find("startup ran"), std::string::npos);
        }
        ::setenv("HOME", old_home.c_str(), 1);
        ASSERT_EQ(::chdir(old_dir.c_str()), 0);
    }
}

} // namespace
