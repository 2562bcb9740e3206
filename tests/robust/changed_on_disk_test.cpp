// A file changed behind the editor's back is never overwritten without a
// question, and switching to its buffer says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

const char* const question = "File changed on disk since it was read..write it anyway";

bool asked(const Editor& e) {
    for (const std::string& m : e.messages())
        if (m.find(question) != std::string::npos) return true;
    return false;
}

struct Meddling {
    const char* name;
    std::function<void(const TempDir&)> change; // what someone else did
};

const Meddling meddlings[] = {
    {"rewritten with other text", [](const TempDir& d) { d.write("f", "someone else's text\n"); }},
    {"replaced by a renamed file",
     [](const TempDir& d) {
         d.write("other", "old\n"); // same size and text, another inode
         std::rename(d.file("other").c_str(), d.file("f").c_str());
     }},
    {"touched only",
     [](const TempDir& d) {
         struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
         ::utimensat(AT_FDCWD, d.file("f").c_str(), times, 0);
     }},
};

TEST(ChangedOnDisk, SaveAsksAndNoKeepsBothSides) {
    for (const Meddling& m : meddlings) {
        SCOPED_TRACE(m.name);
        TempDir dir;
        dir.write("f", "old\n");
        Editor e(24, 80, {dir.file("f")});
        e.type("mine ");
        m.change(dir);
        std::string theirs = dir.read("f");
        e.keys("^X^S n");
        EXPECT_TRUE(asked(e));
        EXPECT_EQ(e.message(), "[Aborted]");
        EXPECT_EQ(dir.read("f"), theirs);
        EXPECT_TRUE(ed.current_buffer->flags & BF_CHANGED);

        e.keys("^X^S y");
        EXPECT_EQ(dir.read("f"), "mine old\n");
        EXPECT_FALSE(ed.current_buffer->flags & BF_CHANGED);
    }
}

TEST(ChangedOnDisk, OwnSavesAndUntouchedFilesAskNothing) {
    TempDir dir;
    dir.write("f", "old\n");
    Editor e(24, 80, {dir.file("f")});
    e.type("a");
    e.keys("^X^S");
    e.type("b");
    e.keys("^X^S");
    EXPECT_FALSE(asked(e));
    EXPECT_EQ(dir.read("f"), "abold\n");
    // write-file to another name is no overwrite of anything read.
    dir.write("g", "unrelated\n");
    e.type("c");
    e.keys("^X^W " + dir.file("g") + " RET");
    EXPECT_FALSE(asked(e));
    EXPECT_EQ(dir.read("g"), "abcold\n");
}

TEST(ChangedOnDisk, WriteFileOfTheSameNameAsks) {
    TempDir dir;
    dir.write("f", "old\n");
    Editor e(24, 80, {dir.file("f")});
    e.type("mine ");
    dir.write("f", "theirs\n");
    e.keys("^X^W " + dir.file("f") + " RET n");
    EXPECT_TRUE(asked(e));
    EXPECT_EQ(e.message(), "[Aborted]");
    EXPECT_EQ(dir.read("f"), "theirs\n");
}

TEST(ChangedOnDisk, SwitchingWarnsUntilTheFileIsReadAgain) {
    TempDir dir;
    dir.write("f", "old\n");
    dir.write("g", "other\n");
    Editor e(24, 80, {dir.file("f"), dir.file("g")});
    e.keys("^XX"); // to g
    dir.write("f", "changed meanwhile\n");
    e.keys("^XX"); // back to f
    EXPECT_EQ(e.message(), "[File changed on disk]");
    e.keys("^X^R " + dir.file("f") + " RET");
    EXPECT_EQ(e.text(), "changed meanwhile");
    e.keys("^XX ^XX");
    EXPECT_NE(e.message(), "[File changed on disk]");
    // find-file of the file shown in an old buffer says so too.
    dir.write("g", "changed as well\n");
    e.keys("^X^F " + dir.file("g") + " RET");
    EXPECT_EQ(e.message(), "[File changed on disk]");
}

} // namespace

namespace {

TEST(ChangedOnDisk, WhatWasSeenFollowsTheBuffersFileName) {
    TempDir dir;
    dir.write("a.txt", "old\n");
    Editor e(24, 80, {dir.file("a.txt")});
    e.type("x");
    e.type(Editor::encode_script("^X^W") + dir.file("b.txt") + "\r");
    e.type(Editor::encode_script("^XN") + dir.file("a.txt") + "\r");
    e.type("y");
    e.keys("^X^S");
    EXPECT_FALSE(asked(e)); // a.txt never changed
    EXPECT_EQ(dir.read("a.txt"), "xyold\n");
    // The identity now belongs to a.txt again: a change to it is noticed.
    dir.write("a.txt", "someone else's\n");
    e.type("z");
    e.keys("^X^S n");
    EXPECT_TRUE(asked(e));
}

} // namespace
