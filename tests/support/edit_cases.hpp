// Table-driven key cases: text typed into a fresh editor, keys run, then the
// text, the point and the last message checked.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/buffer_setup.hpp"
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

// A session of several key steps from text loaded directly: no undo history,
// no kill run, the point and mark 0 placed, the buffer's modes set. After each
// step the fields given are checked.
struct Step {
    const char* keys;
    const char* text = nullptr; // nullptr = not checked
    int line = 0;               // 0 = not checked
    int offset = -1;            // -1 = not checked
    const char* message = nullptr;
    const char* kill = nullptr; // the newest kill text, nullptr = not checked
    int beeps = -1;             // bells rung during the step, -1 = not checked
};

// Where a session starts.
struct Start {
    const char* text = nullptr; // "\n" separates lines, nullptr = the empty start buffer
    int line = 1, offset = 0;
    int mark_line = 0, mark_offset = 0; // mark 0, line 0 = none
    int modes = 0;
    std::vector<std::string> args = {}; // the editor's command line
};

// Text loaded at the start of the buffer with UTF-8 editing on.
inline Start utf8_text(const char* text) {
    return {text, 1, 0, 0, 0, 0, {"-i$utf8", "TRUE"}};
}

struct Session {
    const char* name;
    Start start;
    std::vector<Step> steps;
};

void run_step(Editor& e, const Step& s);

inline void run_sessions(const std::vector<Session>& sessions) {
    for (const Session& c : sessions) {
        SCOPED_TRACE(c.name);
        const Start& at = c.start;
        Editor e(24, 80, at.args);
        if (at.text) fill(at.text, at.line, at.offset);
        if (at.mark_line) set_mark_at(at.mark_line, at.mark_offset);
        ed.current_buffer->modes |= at.modes;
        for (const Step& s : c.steps) run_step(e, s);
    }
}
