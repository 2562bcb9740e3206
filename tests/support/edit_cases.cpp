#include "support/edit_cases.hpp"

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "core/kill_ring.hpp"
#include "support/buffer_setup.hpp"

void run_edit_cases(const char* suite, const std::vector<EditCase>& cases) {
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

namespace {

void run_step(Editor& e, const Step& s) {
    SCOPED_TRACE(std::string("after ") + s.keys);
    // The terminal's count runs on through the session, so a step is judged by the difference: 2
    // before and 3 after is one beep.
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

} // namespace

void run_sessions(const std::vector<Session>& sessions) {
    for (const Session& c : sessions) {
        SCOPED_TRACE(c.name);
        const Start& at = c.start;
        Editor e(24, 80, at.args);
        if (at.text) fill(at.text, at.line, at.offset);
        // The mark is stored as a pointer to a line, so the text must be in place first.
        if (at.mark_line) set_mark_at(at.mark_line, at.mark_offset);
        ed.current_buffer->modes |= at.modes;
        for (const Step& s : c.steps) run_step(e, s);
    }
}
