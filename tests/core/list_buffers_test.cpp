// The list buffers can be deleted like any buffer; the next listing makes
// its buffer again instead of writing into the freed one.
#include <gtest/gtest.h>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/invariants.hpp"
#include "support/editor_fixture.hpp"

namespace {

struct ListCase {
    const char* buffer;
    const char* list_key;
    const char* first_line;
};

class DeletedListBuffer : public ::testing::TestWithParam<ListCase> {};

TEST_P(DeletedListBuffer, IsMadeAgainByTheNextListing) {
    const ListCase& c = GetParam();
    Editor e;
    e.type("text");
    e.keys(c.list_key); // filled once, so the buffer has lines to free
    e.keys(std::string("^XK ") + c.buffer + " RET");
    EXPECT_EQ(find_buffer(c.buffer, false, 0), nullptr);
    for (int round = 0; round < 2; ++round) { // the new one can go too
        e.keys(c.list_key);
        ASSERT_NE(find_buffer(c.buffer, false, 0), nullptr);
        EXPECT_EQ(e.list_text(c.buffer).rfind(c.first_line, 0), 0u) << e.list_text(c.buffer);
        EXPECT_EQ(check_invariants(), "");
        e.keys(std::string("^XK ") + c.buffer + " RET");
    }
    EXPECT_EQ(e.text(), "text");
}

INSTANTIATE_TEST_SUITE_P(, DeletedListBuffer,
                         ::testing::Values(ListCase{"[Buffers]", "^X^B", "ACTN"},
                                           ListCase{"[Screens]", "A-B", "Screen"},
                                           ListCase{"[Undos]", "^XU", "           Line/Pos"}));

} // namespace
