// The message line: the formatted writer, forced and abort messages, the
// erasers and the pop-up list display.
#pragma once
#include <string>

struct Buffer;

inline constexpr size_t NMESSAGE = 128; // longest message the message line keeps

// $lastmesg: the whole text of the last message, also what did not fit on
// the screen.
extern std::string last_message;
// Told the text of every message written (batch mode's standard error).
extern void (*message_listener)(const std::string& text);

// Directives: %d %D decimal, %o octal, %x hex, %s text, %f hundredths; any
// other character after % is itself ("%%" gives "%").
void message_write(const char* format, ...);
void message_force(const std::string& text);
void message_abort(const char* format);
void message_erase();
// Copies the message now shown to the row above the message line, where it
// stays until the windows are next redrawn (a question can then follow it).
void message_move_up();
void message_erase_forced();
void message_put_char(int c);
void message_put_string(const std::string& text);
void message_put_int(long value, int radix);
void message_put_long(long value, int radix);
void message_put_fixed(long hundredths);
int pop_up_buffer(Buffer* bp);
