// Batch input's byte protocol: a NUL starts an escape only when a flag byte
// follows; otherwise it is the ^@ key alone and nothing after it is lost,
// however the reads cut the input.
#include <gtest/gtest.h>

#include <string>

#include "input/batch_input.hpp"

namespace {

const std::string CONTROL_SPACE("\0\x01@", 3);

std::string translated(const std::string& bytes, size_t piece) {
    BatchInput input(-1);
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += piece)
        input.translate(bytes.substr(at, piece), false, out);
    input.translate({}, true, out);
    return out;
}

TEST(BatchInput, NulIsAnEscapeOnlyBeforeAFlagByte) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain text\x18\x13", "plain text\x18\x13"},
        // Shift with no function key is no flag byte: ^@, then "b" and ^X.
        {std::string("a\0b\x18\x13", 5), "a" + CONTROL_SPACE + "b\x18\x13"},
        {std::string("\0\0x", 3), CONTROL_SPACE + CONTROL_SPACE + "x"},
        {std::string("end\0", 4), "end" + CONTROL_SPACE},
        // A function key (Up), shift-Up, a control key and alt-x.
        {std::string("\0\x08P", 3), std::string("\0\x08P", 3)},
        {std::string("\0\x28P", 3), std::string("\0\x28P", 3)},
        {std::string("\0\x01@", 3), CONTROL_SPACE},
        {std::string("\0\x40x", 3), std::string("\0\x40x", 3)},
        // A mouse press at column 5, row 7; a mouse byte with a function key's bit is none.
        {std::string("\0\x10\x05\x07"
                     "a",
                     5),
         std::string("\0\x10\x05\x07"
                     "a",
                     5)},
        {std::string("\0\x18"
                     "ab",
                     4),
         CONTROL_SPACE + "\x18"
                         "ab"},
        // Cut short by the end of the input: the NUL stands alone.
        {std::string("\0\x08", 2), CONTROL_SPACE + "\x08"},
        {std::string("\0\x10\x05", 3), CONTROL_SPACE + "\x10\x05"},
    };
    for (const Case& c : cases) {
        for (size_t piece : {1, 2, 100}) {
            SCOPED_TRACE(testing::PrintToString(c.in) + " in pieces of " + std::to_string(piece));
            EXPECT_EQ(translated(c.in, piece), c.out);
        }
    }
}

} // namespace
