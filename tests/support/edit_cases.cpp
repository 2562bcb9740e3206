#include "support/edit_cases.hpp"

#include "core/kill_ring.hpp"

void run_step(Editor& e, const Step& s) {
    SCOPED_TRACE(std::string("after ") + s.keys);
    int beeps = e.terminal().beeps();
    e.keys(s.keys);
    if (s.text) {
        EXPECT_EQ(e.text(), s.text);
    }
    if (s.line) {
        EXPECT_EQ(e.line(), s.line);
    }
    if (s.offset >= 0) {
        EXPECT_EQ(e.offset(), s.offset);
    }
    if (s.message) {
        EXPECT_EQ(e.message(), s.message);
    }
    if (s.kill) {
        EXPECT_EQ(kill_text(), s.kill);
    }
    if (s.beeps >= 0) {
        EXPECT_EQ(e.terminal().beeps() - beeps, s.beeps);
    }
}
