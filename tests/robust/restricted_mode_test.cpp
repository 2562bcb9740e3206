// Restricted mode: no key, command line or macro can write a file other than
// the one being edited, run a program or read a file into a buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "support/editor_fixture.hpp"
#include "support/macro_helpers.hpp"

namespace {

const char* const refusal = "[That command is RESTRICTED]";

struct Attempt {
    const char* what;
    const char* keys; // "%D" stands for the scratch directory
};

// Each tries to reach "%D/target" or to run a program that would make it.
const Attempt attempts[] = {
    {"find-file", "^X^F %D/secret RET"},
    {"view-file", "^X^V %D/secret RET"},
    {"read-file", "^X^R %D/secret RET"},
    {"insert-file", "^X^I %D/secret RET"},
    {"write-file", "^X^W %D/target RET"},
    {"append-file", "^X^A %D/target RET"},
    {"change-file-name", "^XN %D/target RET ^X^S"},
    {"shell-command", "^X! touch SPC %D/target RET"},
    {"pipe-command", "^X@ touch SPC %D/target RET"},
    {"filter-buffer", "^X# touch SPC %D/target RET"},
    {"execute-program", "^X$ touch SPC %D/target RET"},
    {"i-shell", "^XC"},
    {"command file", "M-^X execute-file SPC \"%D/script\" RET"},
    {"execute-file on any file", "M-^S %D/secret RET"},
    {"execute-file, second key", "M-^\\ %D/script RET"},
    {"source", "M-^X source SPC \"%D/secret\" RET"},
    {"named command", "M-X execute-file RET %D/script RET"},
    {"tag-word", "^X^F RET M-X tag-word RET"},
    {"set $cfname", "^XA $cfname RET %D/target RET ^X^S"},
    {"macro: write-file", "M-^X write-file SPC \"%D/target\" RET"},
    {"macro: shell-command", "M-^X shell-command SPC \"touch SPC %D/target\" RET"},
    {"macro: set $cfname", "M-^X set SPC $cfname SPC \"%D/target\" RET ^X^S"},
    {"macro: find-file", "M-^X find-file SPC \"%D/secret\" RET"},
};

std::string with_dir(std::string keys, const std::string& dir) {
    for (size_t at; (at = keys.find("%D")) != std::string::npos;) keys.replace(at, 2, dir);
    return keys;
}

TEST(RestrictedMode, EveryWayToReadWriteOrRunIsRefused) {
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.what);
        TempDir dir;
        dir.write("secret", "not for you\n");
        dir.write("script", "write-file \"" + dir.file("target") + "\"\n");
        Editor e(24, 80, {"-r"});
        e.type("typed text");
        // The file the user asked for, which save-file may still write:
        // nothing may make it write another.
        ed.current_buffer->file_name = dir.file("own");
        e.keys(with_dir(a.keys, dir.path()));
        bool refused = false;
        for (const std::string& m : e.messages()) refused = refused || m == refusal;
        EXPECT_TRUE(refused) << "last message: " << e.message();
        EXPECT_FALSE(std::filesystem::exists(dir.file("target")));
        for (const Buffer* bp = ed.buffer_list; bp; bp = bp->next)
            EXPECT_EQ(e.text_of(bp->name).find("not for you"), std::string::npos) << bp->name;
    }
}

// What names a file but neither reads nor writes one stays: &exist and
// &find only say whether a file is there.
TEST(RestrictedMode, FunctionsThatNameAFileReadNothing) {
    TempDir dir;
    dir.write("secret", "not for you\n");
    Editor e(24, 80, {"-r"});
    e.keys("M-^X insert-string SPC &cat SPC &exist SPC \"" + dir.file("secret") +
           "\" SPC &find SPC \"" + dir.file("secret") + "\" RET");
    EXPECT_EQ(e.text(), "TRUE" + dir.file("secret"));
    for (const Buffer* bp = ed.buffer_list; bp; bp = bp->next)
        EXPECT_EQ(e.text_of(bp->name).find("not for you"), std::string::npos) << bp->name;
}

// The startup file and the command line's @files are the user's own
// configuration: they still run, and only what they try is refused.
TEST(RestrictedMode, StartupAndAtFilesStillRun) {
    TempDir home, dir;
    home.write("vexil.rc", "set %startup ran\n");
    dir.write("setup.cmd", "set %at ran\nexecute-file \"" + dir.file("other.cmd") + "\"\n");
    dir.write("other.cmd", "set %other ran\n");
    const char* old_home = std::getenv("HOME");
    std::string saved = old_home ? old_home : "";
    ::setenv("HOME", home.path().c_str(), 1);
    {
        Editor e(24, 80, {"-r"});
        EXPECT_EQ(var("%startup"), "ran");
    }
    {
        Editor e(24, 80, {"-r", "@" + dir.file("setup.cmd")});
        EXPECT_EQ(var("%at"), "ran");
        EXPECT_EQ(var("%other"), "ERROR"); // execute-file inside is refused
    }
    ::setenv("HOME", saved.c_str(), 1);
}

} // namespace

namespace {

TEST(RestrictedMode, SaveMakesNoMissingDirectory) {
    TempDir dir;
    Editor e(24, 80, {"-r", dir.file("missing/f")});
    e.type("text");
    e.keys("^X^S y");
    EXPECT_EQ(e.message(),
              "[Not written: the directory " + dir.file("missing") + " does not exist]");
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

} // namespace
