// The message line: the formatted writer and the erasers. The whole text of
// the last message is kept for $lastmesg; what does not fit stops at the
// screen's edge.
#include "display/message.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/core.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"

std::string last_message;
void (*message_listener)(const std::string& text) = nullptr;

namespace {
// In UTF-8 mode a sequence arrives one byte at a time: its bytes wait here
// until it is whole and then go out as one glyph.
std::string pending_sequence;
// The text on the message line before the current message began.
std::string previous_message;
// A message that began with a line feed and has not yet been moved up by
// the next one: the macro error report waits here for the pause after it.
std::string held_message;
bool hold_this_message = false;

StateReset reset_message([] {
    last_message.clear();
    pending_sequence.clear();
    previous_message.clear();
    held_message.clear();
    hold_this_message = false;
});

// Unprintable bytes are shown in a visible form and never reach the
// terminal raw, so a message can never carry a control sequence.
void put_visible(int c) {
    if (disp.term_col + 1 < term->cols) term->put_char(c);
    ++disp.term_col;
}

int sequence_length(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

// The bytes so far can still become a well-formed sequence.
bool sequence_prefix(const std::string& bytes) {
    const size_t want = static_cast<size_t>(sequence_length(static_cast<unsigned char>(bytes[0])));
    if (bytes.size() >= want) return false;
    std::string padded = bytes + std::string(want - bytes.size(), '\x80');
    return decode_utf8(padded.data(), 0, static_cast<int32_t>(want)).code_point >= 0;
}

void put_pending_raw() {
    for (unsigned char c : pending_sequence) put_visible(c);
    pending_sequence.clear();
}

void put_glyph(int cp) {
    int width = glyph_width(static_cast<uint32_t>(cp));
    if (width == 0) return; // a combining mark has no cell of its own
    if (width == 1) {
        put_visible(cp);
        return;
    }
    // Both halves or nothing, like every other wide glyph on the screen.
    if (disp.term_col + 2 < term->cols) {
        term->put_char(cp);
        term->put_char(WIDE_RIGHT_HALF);
    }
    disp.term_col += 2;
}

// TRUE when a byte above 127 was taken as part of a UTF-8 sequence.
bool take_sequence_byte(int c) {
    if (!pending_sequence.empty() && c < 0x80) put_pending_raw();
    if (!utf8_mode() || c < 0x80) return false;
    if (pending_sequence.empty()) {
        if (!sequence_length(static_cast<unsigned char>(c))) return false;
        pending_sequence += static_cast<char>(c);
        return true;
    }
    pending_sequence += static_cast<char>(c);
    const int32_t n = static_cast<int32_t>(pending_sequence.size());
    Utf8Char ch = decode_utf8(pending_sequence.data(), 0, n);
    if (ch.code_point >= 0 && ch.length == n) {
        if (glyph_width(static_cast<uint32_t>(ch.code_point)) < 0)
            put_pending_raw();
        else
            put_glyph(ch.code_point);
        pending_sequence.clear();
        return true;
    }
    if (sequence_prefix(pending_sequence)) return true;
    // Broken: what came before shows byte by byte; the new byte may start
    // a sequence of its own.
    pending_sequence.pop_back();
    put_pending_raw();
    if (!sequence_length(static_cast<unsigned char>(c))) return false;
    pending_sequence += static_cast<char>(c);
    return true;
}

// Rubs out the last character of a UTF-8 message: a waiting byte, or a
// whole sequence and the columns of its glyph. FALSE when the last
// character is a single byte, which the caller rubs out as before.
bool rub_out_sequence() {
    if (!utf8_mode()) return false;
    if (!pending_sequence.empty()) {
        pending_sequence.pop_back();
        if (!last_message.empty()) last_message.pop_back();
        return true;
    }
    const int32_t n = static_cast<int32_t>(last_message.size());
    const int32_t len = previous_char_length(last_message.data(), n);
    if (len < 2) return false;
    Utf8Char ch = decode_utf8(last_message.data(), n - len, n);
    last_message.resize(static_cast<size_t>(n - len));
    for (int w = glyph_width(static_cast<uint32_t>(ch.code_point)); w > 0; --w) {
        if (disp.term_col <= 0) break;
        term->put_char('\b');
        --disp.term_col;
    }
    return true;
}

void write_digits(unsigned long value, int radix) {
    static const char digits[] = "0123456789ABCDEF";
    if (value >= static_cast<unsigned long>(radix)) write_digits(value / radix, radix);
    message_put_char(digits[value % radix]);
}

// An erase leaves the terminal's cursor at the end of the row; what is
// echoed next must go where the message ended.
void put_cursor_back() {
    int col = std::min(disp.term_col, term->cols - 1);
    term->move(term->last_row + term->row_origin, col + term->col_origin);
}

// A message that begins with a line feed (the macro error report and the
// pause after it) moves the message before it up one row, as a line feed
// would, so that both can be read. The row belongs to the windows again at
// the next redraw.
void keep_above(const std::string& text) {
    const int row = term->last_row - 1;
    if (row < 0 || text.empty() || static_cast<size_t>(row) >= disp.vscreen.size()) return;
    move_cursor(row, 0);
    int col = 0;
    auto put = [&col](int c) {
        if (col < term->cols) term->put_char(c);
        ++col;
    };
    for (unsigned char c : text) {
        if (c == '\n') continue;
        if (c < 0x20 || c == 0x7f) {
            put('^');
            put(c ^ 0x40);
        } else {
            put(c);
        }
    }
    for (; col < term->cols; ++col) term->put_char(' ');
    disp.vscreen[static_cast<size_t>(row)].flags |= VF_CHANGED;
    disp.term_col = 1000;
    move_cursor(term->last_row, 0);
}

void report_to_listener() {
    if (message_listener) message_listener(last_message);
}

void write_formatted(const char* format, va_list args) {
    select_colours(disp.default_fore, disp.default_back);
    select_reverse(false);
    if (!screen_can_erase_eol()) {
        message_erase();
        term->flush();
    }
    move_cursor(term->last_row, 0);
    previous_message = disp.message_present ? last_message : std::string();
    last_message.clear();
    pending_sequence.clear();
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            message_put_char(static_cast<unsigned char>(*p));
            continue;
        }
        char directive = *++p;
        if (!directive) break;
        switch (directive) {
        case 'd':
        case 'D':
            message_put_int(va_arg(args, int), 10);
            break;
        case 'o':
            message_put_int(va_arg(args, int), 8);
            break;
        case 'x':
            message_put_int(va_arg(args, int), 16);
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            message_put_string(s ? s : "");
            break;
        }
        case 'f':
            message_put_fixed(va_arg(args, int));
            break;
        default:
            message_put_char(static_cast<unsigned char>(directive));
            break;
        }
    }
    put_pending_raw();
    if (screen_can_erase_eol()) {
        term->erase_eol();
        put_cursor_back();
    }
    term->flush();
    disp.message_present = true;
    if (hold_this_message) {
        // A backspace after the line feed may have rubbed it out again.
        if (!last_message.empty() && last_message[0] == '\n')
            held_message = last_message.substr(1);
        else
            held_message.clear();
        hold_this_message = false;
    }
    report_to_listener();
}

} // namespace

void message_put_char(int c) {
    c &= 0xff;
    if (c == '\b' && rub_out_sequence()) return;
    if (c == '\n' && last_message.empty()) {
        last_message += '\n';
        if (!held_message.empty()) {
            keep_above(held_message);
            held_message.clear();
        } else {
            keep_above(previous_message);
            hold_this_message = true;
        }
        return;
    }
    if (c == '\b') {
        if (!last_message.empty()) last_message.pop_back();
    } else {
        last_message += static_cast<char>(c);
    }
    if (c < 0x20 || c == 0x7f) {
        if (c == '\b') { // rub out: the terminal moves back, blanks, moves back
            if (disp.term_col > 0) {
                term->put_char('\b');
                --disp.term_col;
            }
            return;
        }
        put_visible('^');
        put_visible(c ^ 0x40);
        return;
    }
    if (take_sequence_byte(c)) return;
    put_visible(c);
}

void message_put_string(const std::string& text) {
    for (unsigned char c : text) message_put_char(c);
}

void message_put_int(long value, int radix) {
    unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    if (value < 0) message_put_char('-');
    write_digits(magnitude, radix);
}

void message_put_long(long value, int radix) {
    message_put_int(value, radix);
}

void message_put_fixed(long hundredths) {
    if (hundredths < 0) {
        message_put_char('-');
        hundredths = -hundredths;
    }
    message_put_int(hundredths / 100, 10);
    message_put_char('.');
    message_put_char('0' + static_cast<int>((hundredths / 10) % 10));
    message_put_char('0' + static_cast<int>(hundredths % 10));
}

void message_write(const char* format, ...) {
    if (!settings.discmd) return;
    va_list args;
    va_start(args, format);
    write_formatted(format, args);
    va_end(args);
}

void message_force(const std::string& text) {
    bool saved = settings.discmd;
    settings.discmd = true;
    message_write("%s", text.c_str());
    settings.discmd = saved;
}

void message_abort(const char* format) {
    bool saved = settings.discmd;
    settings.discmd = true;
    message_write(format);
    settings.discmd = saved;
}

void message_move_up() {
    if (settings.discmd && disp.message_present) keep_above(last_message);
}

void message_erase() {
    move_cursor(term->last_row, 0);
    if (!settings.discmd) return;
    select_colours(disp.default_fore, disp.default_back);
    select_reverse(false);
    if (screen_can_erase_eol()) {
        term->erase_eol();
        put_cursor_back();
    } else {
        // The terminal's last column is left alone (writing it may scroll);
        // a screen that stops short of it blanks its whole width.
        int width = term->col_origin + term->cols < term->max_cols ? term->cols : term->cols - 1;
        for (int i = 0; i < width; ++i) term->put_char(' ');
        disp.term_col = 1000;
        move_cursor(term->last_row, 0);
    }
    term->flush();
    disp.message_present = false;
}

void message_erase_forced() {
    bool saved = settings.discmd;
    settings.discmd = true;
    message_erase();
    settings.discmd = saved;
}

namespace {
// Core's messages go to the message line.
const bool registered = [] {
    services.message = [](const char* format) { message_write(format); };
    services.abort_message = message_abort;
    return true;
}();
} // namespace
