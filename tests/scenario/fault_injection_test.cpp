// The editor under failing resources: the heap refusing every k-th request,
// and the disk refusing writes at every point of a save. No crash, no leak,
// the structures stay whole, every failure is reported, and no file on disk
// is left damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/alloc.hpp"
#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/invariants.hpp"
#include "files/sysio.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Typing, line breaks, motion, kills and yanks, windows, screens, buffers,
// undo, narrowing, searches and replacing, keyboard macros, command lines,
// and files written, read and inserted: a little of everything that
// allocates.
const char* const script =
    "The quick brown fox RET jumps over RET the lazy dog RET "
    "^P ^P ^A ^K ^K ^Y ^Y ESC < ^X2 ^XO some SPC text RET ^X1 "
    "ESC . ^N ^N ^W ^Y ^_ ^_ ^XB other RET more SPC words ^XB main RET "
    "ESC > ^U 8 x ^X^B ^G ESC < ^S fox ESC ^R the ESC ^_ ^T ^O ^D ^H "
    "ESC q ESC c ESC u ESC l ^X< ^X> ^X^X ^X^O ^I ^C ^XU ^X1 "
    "^X( abc SPC ^X) ^XE ESC 3 ^XE ESC R fox RET cat RET "
    "ESC < ^@ ESC > ^X< ^N ^D ^X> A-F second RET typed A-C A-D "
    "M-^X insert-string SPC \"from SPC a SPC macro\" RET "
    "^X^W saved.txt RET ^X^S ^X^R saved.txt RET y ^X^I saved.txt RET ^X^S y ";

class HeapFailures : public ::testing::TestWithParam<int> {};

TEST_P(HeapFailures, EditingSurvivesWithStructuresWhole) {
    TempDir dir;
    std::string old_dir = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    {
        Editor e;
        fail_every_allocation(GetParam());
        e.keys(script);
        e.keys(script);
        fail_every_allocation(0);
        EXPECT_EQ(check_invariants(), "");
        e.keys("ESC < still SPC working");
        EXPECT_NE(e.text().find("still working"), std::string::npos);
        // Whatever was written is whole: a buffer's text, line by line.
        if (std::filesystem::exists("saved.txt")) {
            std::string saved = dir.read("saved.txt");
            EXPECT_TRUE(saved.empty() || saved.back() == '\n');
        }
    }
    ASSERT_EQ(::chdir(old_dir.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenario, HeapFailures, ::testing::Values(2, 3, 5, 7, 13, 50, 200));

struct DiskFault {
    const char* name;
    SysOp op;
    int error;
    bool short_write;
};

const DiskFault disk_faults[] = {
    {"open refused", SYS_OPEN, EACCES, false}, {"disk full midway", SYS_WRITE, ENOSPC, true},
    {"write error", SYS_WRITE, EIO, false},    {"fsync fails", SYS_FSYNC, EIO, false},
    {"close fails", SYS_CLOSE, EIO, false},    {"rename fails", SYS_RENAME, EXDEV, false},
};

struct SaveWay {
    const char* name;
    const char* keys; // %F is the file
    bool safe_save;
};

const SaveWay save_ways[] = {
    {"save-file", "^X^S", true},
    {"save-file in place", "^X^S", false},
    {"write-file", "^X^W %F RET", true},
    {"append-file", "^X^A %F RET", true},
};

// Every way of writing, with every kind of fault at every point of the
// write: afterwards the file holds either its old text or the new text,
// whole, and a failure said something other than success.
TEST(DiskFailures, NoFileIsLeftDamaged) {
    const std::string old_text = std::string(100000, 'o') + "\n";
    const std::string added = "new ";
    for (const SaveWay& way : save_ways) {
        for (const DiskFault& f : disk_faults) {
            for (int skip = 0; skip < 4; ++skip) {
                SCOPED_TRACE(std::string(way.name) + ", " + f.name + ", after " +
                             std::to_string(skip));
                TempDir dir;
                dir.write("f", old_text);
                Editor e(24, 80, {dir.file("f")});
                settings.ssave = way.safe_save;
                e.type(added);
                std::string keys = way.keys;
                if (size_t at = keys.find("%F"); at != std::string::npos)
                    keys.replace(at, 2, dir.file("f"));
                // Overwriting in place cannot be undone on a disk that
                // refuses every write for good: there the disk recovers
                // after the fault, as a full disk does once the truncated
                // text has freed its room.
                sys_inject_fault(f.op, skip, f.error, f.short_write, way.safe_save ? -1 : 2);
                e.keys(keys);
                sys_clear_faults();
                std::string now = dir.read("f");
                std::string whole_new = std::string(way.name) == "append-file"
                                            ? old_text + added + old_text
                                            : added + old_text;
                EXPECT_TRUE(now == old_text || now == whole_new) << "size " << now.size();
                bool wrote = e.message().rfind("[Wrote", 0) == 0;
                if (now == old_text && !wrote) {
                    EXPECT_FALSE(e.message().empty());
                    EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED) << e.message();
                }
                EXPECT_EQ(check_invariants(), "");
            }
        }
    }
}

TEST(DiskFailures, InPlaceDamageOnADeadDiskIsReported) {
    TempDir dir;
    dir.write("f", "old\n");
    Editor e(24, 80, {dir.file("f")});
    settings.ssave = false;
    e.type("new ");
    sys_inject_fault(SYS_WRITE, 0, EIO);
    e.keys("^X^S");
    sys_clear_faults();
    EXPECT_EQ(e.message(), "%Could not put back the old contents of " + dir.file("f"));
    EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED);
}

} // namespace
