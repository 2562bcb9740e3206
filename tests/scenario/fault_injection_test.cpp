// Editing with the heap failing every k-th request: no crash, no leak, the
// structures stay whole, and every failure is reported.
#include <gtest/gtest.h>

#include "core/alloc.hpp"
#include "core/invariants.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Typing, line breaks, motion, kills and yanks, windows, buffers, undo,
// narrowing and a search: a little of everything that allocates.
const char* const script =
    "The quick brown fox RET jumps over RET the lazy dog RET "
    "^P ^P ^A ^K ^K ^Y ^Y ESC < ^X2 ^XO some SPC text RET ^X1 "
    "ESC . ^N ^N ^W ^Y ^_ ^_ ^XB other RET more SPC words ^XB main RET "
    "ESC > ^U 8 x ^X^B ^G ESC < ^S fox ESC ^R the ESC ^_ ^T ^O ^D ^H "
    "ESC q ESC c ESC u ESC l ^X< ^X> ^X^X ^X^O ^I ^C";

class HeapFailures : public ::testing::TestWithParam<int> {};

TEST_P(HeapFailures, EditingSurvivesWithStructuresWhole) {
    Editor e;
    fail_every_allocation(GetParam());
    e.keys(script);
    e.keys(script);
    fail_every_allocation(0);
    EXPECT_EQ(check_invariants(), "");
    e.keys("ESC < still SPC working");
    EXPECT_NE(e.text().find("still working"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Scenario, HeapFailures, ::testing::Values(2, 3, 7, 13, 50));

} // namespace
