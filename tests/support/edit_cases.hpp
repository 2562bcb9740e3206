// Table-driven key cases: text typed into a fresh editor, keys run, then the
// text, the point and the last message checked.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/editor_fixture.hpp"

struct EditCase {
    const char* start; // typed into an empty buffer
    const char* keys;  // then these keys
    const char* text;  // expected text
    int line;          // expected point, 0 = not checked
    int offset;
    const char* message; // expected last message, nullptr = not checked
};

inline void run_edit_cases(const char* suite, const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
        Editor e;
        e.type(c.start);
        e.keys(c.keys);
        SCOPED_TRACE(std::string(suite) + ": " + c.start + " / " + c.keys);
        EXPECT_EQ(e.text(), c.text);
        if (c.line) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.offset(), c.offset);
        }
        if (c.message) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}
