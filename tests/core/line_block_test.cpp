// Lines read from a file live in blocks of their buffer: editing, joining,
// deleting them and letting the buffer go must never hand one to free()
// (the sanitizer build catches that) and must keep the text right.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/invariants.hpp"
#include "core/line.hpp"
#include "core/window.hpp"
#include "files/files.hpp"
#include "support/editor_fixture.hpp"

namespace {

struct BlockCase {
    const char* name;
    const char* keys;
    std::string expected;
};

TEST(LineBlock, ReadLinesEditLikeAnyOther) {
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes += "line " + std::to_string(i) + "\n";
    std::string rest = bytes.substr(bytes.find("line 2\n"));
    const BlockCase cases[] = {
        {"insert grows a carved line", "M-< ^E x", "line 0x\nline 1\n" + rest},
        {"join two carved lines", "M-< ^E ^D", "line 0line 1\n" + rest},
        {"delete a whole carved line", "M-< ^K ^K", "line 1\n" + rest},
        {"split a carved line", "M-< ^F ^M", "l\nine 0\nline 1\n" + rest},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("f", bytes);
        Editor e(24, 80, {dir.file("f")});
        e.keys(c.keys);
        EXPECT_EQ(e.text() + "\n", c.expected);
        e.keys("^X^S");
        EXPECT_EQ(dir.read("f"), c.expected);
    }
}

TEST(LineBlock, ReadingAgainIntoTheSameBufferAndKillingIt) {
    TempDir dir;
    dir.write("f", "a\nb\n");
    dir.write("g", "c\n");
    Editor e(24, 80, {dir.file("f")});
    EXPECT_EQ(read_into_buffer(dir.file("f"), false), TRUE);
    EXPECT_EQ(e.text(), "a\nb");
    ASSERT_EQ(find_file_buffer(dir.file("g"), false), TRUE);
    ASSERT_EQ(kill_buffer(find_buffer("f", false, 0)), TRUE);
    EXPECT_EQ(e.text(), "c");
    EXPECT_EQ(find_buffer("f", false, 0), nullptr);
}

// Puts the point at byte `at` of the text (lines joined by "\n").
void point_to(Buffer* bp, size_t at) {
    Line* lp = bp->first_line();
    while (at > static_cast<size_t>(lp->used())) {
        at -= static_cast<size_t>(lp->used()) + 1;
        lp = lp->next();
    }
    ed.current_window->dot = {lp, static_cast<int32_t>(at)};
}

// Lines read from a file are packed records whose neighbours are found by
// their place in the block; edits give them other neighbours, shrink them
// in place, or move them to the heap. Random edits over a file of short,
// empty and long lines (a long one is a heap line between packed ones)
// must keep the ring linked both ways and the text equal to a model's.
TEST(LineBlock, RandomEditsOnReadLinesMatchAModel) {
    std::mt19937 rng(7);
    std::string model;
    for (int i = 0; i < 3000; ++i) {
        int kind = static_cast<int>(rng() % 10);
        if (kind == 0)
            model += "";
        else if (kind == 1 && i % 500 == 1)
            model += std::string(20000, 'L');
        else
            model += "line " + std::to_string(i);
        model += "\n";
    }
    TempDir dir;
    dir.write("f", model);
    model.pop_back(); // the text shows no end after the last line
    Editor e(24, 80, {dir.file("f")});
    Buffer* bp = ed.current_buffer;
    ASSERT_EQ(e.text(), model);
    for (int step = 0; step < 4000; ++step) {
        size_t at = rng() % (model.size() + 1);
        point_to(bp, at);
        switch (rng() % 5) {
        case 0: {
            int n = 1 + static_cast<int>(rng() % 3);
            char c = static_cast<char>('a' + rng() % 26);
            ASSERT_EQ(line_insert(n, c), TRUE);
            model.insert(at, static_cast<size_t>(n), c);
            break;
        }
        case 1:
            ASSERT_EQ(line_newline(), TRUE);
            model.insert(at, 1, '\n');
            break;
        case 2: {
            long n = std::min<long>(1 + static_cast<long>(rng() % 8),
                                    static_cast<long>(model.size() - at));
            if (n == 0) break;
            ASSERT_EQ(line_delete(n, FALSE), TRUE);
            model.erase(at, static_cast<size_t>(n));
            break;
        }
        default: {
            long n = std::min<long>(1 + static_cast<long>(rng() % 8), static_cast<long>(at));
            if (n == 0) break;
            ASSERT_EQ(line_delete(-n, FALSE), TRUE);
            model.erase(at - static_cast<size_t>(n), static_cast<size_t>(n));
            break;
        }
        }
        if (step % 100 == 0) {
            ASSERT_EQ(check_invariants(), "") << "after step " << step;
            ASSERT_EQ(e.text(), model) << "after step " << step;
        }
    }
    EXPECT_EQ(e.text(), model);
    e.keys("^X^S");
    EXPECT_EQ(dir.read("f"), model + "\n");
}

} // namespace
