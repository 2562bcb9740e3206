// Table-driven key cases for the scenario tests.
//   EditCase  text typed into a fresh editor, keys run, then the text, the
//             point and the last message checked
//   Session   text loaded directly, then several key steps, each followed by
//             the checks its row gives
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

void run_edit_cases(const char* suite, const std::vector<EditCase>& cases);

// One step of a session: keys, then what must hold after them.
struct Step {
    const char* keys;
    const char* text = nullptr; // nullptr = not checked
    int line = 0;               // 0 = not checked
    int offset = -1;            // -1 = not checked
    const char* message = nullptr;
    const char* kill = nullptr; // the newest kill text, nullptr = not checked
    int beeps = -1;             // bells rung during the step, -1 = not checked
};

// Where a session starts: the text loaded with no undo history and no kill
// run, the point and mark 0 placed, the buffer's modes set.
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

// Each session in a fresh editor.
void run_sessions(const std::vector<Session>& sessions);
