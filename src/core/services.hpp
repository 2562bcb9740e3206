// What core needs from the layers above it: the message line, the bell, a
// yes/no question, the abort key, the walk over every window of every
// screen, and a few notices. Core knows none of those layers; each one
// fills in its part of `services` when its file is loaded, as the syntax
// layer does with `text_listener`. An empty slot does nothing (a question
// left unanswered is ABORT), so core alone still links and runs.
#pragma once
#include <string>

struct Buffer;
struct Window;

struct CoreServices {
    // The message line (display/message.cpp): a message with no arguments
    // in the directives of message_write, and one that survives an abort.
    void (*message)(const char* format) = nullptr;
    void (*abort_message)(const char* format) = nullptr;
    void (*beep)() = nullptr; // display/terminal.cpp
    // TRUE, FALSE or ABORT (input/prompt.cpp).
    int (*ask_yes_no)(const char* question) = nullptr;
    // The abort key typed since the last look, and the status a loop it
    // stopped returns ("[Aborted]", ABORT) (display/terminal.cpp).
    bool (*abort_key_typed)() = nullptr;
    int (*stopped_by_abort_key)() = nullptr;
    // Calls fn(window, context) for every window of every screen
    // (display/screen.cpp).
    void (*each_window)(void (*fn)(Window*, void*), void* context) = nullptr;
    // A buffer is about to be freed: the procedure bindings to it go
    // (input/bindings.cpp).
    void (*buffer_killed)(Buffer* bp) = nullptr;
    // Puts the terminal back as it was before the editor started, from a
    // signal handler (display/terminal_modes.cpp).
    void (*restore_terminal)() = nullptr;
    // Checks what core cannot see: the tiling of every screen's windows;
    // empty when it holds (display/screen.cpp).
    std::string (*check_screens)() = nullptr;
};
extern CoreServices services;

// The calls core makes; each does nothing while its slot is empty.
void notice(const char* format);
void notice_abort(const char* format);
void notice_beep();
int ask_user_yes_no(const char* question);
bool abort_key_was_typed();
int stop_for_abort_key();
