// Turns the bytes a terminal sends into the editor's input byte protocol
// (display/terminal.hpp). A pure state machine: it never reads the terminal;
// the backend feeds it what it read and, when a sequence has been left
// incomplete for the ESC delay, tells it so with timeout().
//
// What comes out:
//   - plain bytes as they are; a NUL byte (Control-Space) as 0, 1, '@'
//   - ESC followed by a plain byte: the two bytes ESC, byte (the meta prefix;
//     Alt+letter sends exactly this), and a lone ESC: 27
//   - cursor, editing and function keys: 0, flags, letter, with the flag byte
//     8 (special) plus 0x20 shift, 0x40 alt, 0x01 control. The letters are
//     P N B F (Up Down Left Right), < > (Home End), Z V (Page Up, Page Down),
//     C D (Insert, Delete), L (keypad centre), 1..9 0 - = (F1..F12)
//   - keys with modifiers sent as CSI 27;mod;char~ or CSI char;mod u:
//     0, 0x40 (and/or 0x01), char; Control on a letter gives the control byte
//   - mouse reports (SGR 1006, and the old X10 form): 0, flag byte (0x10,
//     plus 0x20 shift, 0x01 control), column, row (0-based, clamped to 255),
//     event letter: a/b left press/release, c/d middle, e/f right, m a move
//     (only while moves are wanted). The wheel becomes three Up or Down keys.
//   - bracketed paste: 0, 8, '[' when a paste starts and 0, 8, ']' when it
//     ends; between them every byte is delivered as it came (a NUL as above),
//     with no escape sequence decoding, so the paste can be inserted literally
//   - anything else (unknown or malformed sequences, terminal replies) is
//     dropped whole.
#pragma once
#include <string>
#include <string_view>

// The K_SPEC letters of the two paste markers.
inline constexpr char PASTE_START_LETTER = '[';
inline constexpr char PASTE_END_LETTER = ']';

class KeyDecoder {
  public:
    // Decodes bytes, appending protocol bytes to out. An incomplete sequence
    // at the end is kept for the next call.
    void feed(std::string_view bytes, std::string& out);
    // The ESC delay ran out with a sequence still incomplete: a lone ESC (or
    // ESC ESC, ESC [, ESC O) is delivered as typed, anything longer dropped.
    void timeout(std::string& out);
    // True while bytes of an incomplete sequence are held back.
    bool pending() const { return !seq_.empty(); }
    bool in_paste() const { return in_paste_; }
    // Whether mouse moves with no button change are delivered.
    void set_moves_wanted(bool on) { moves_wanted_ = on; }

  private:
    std::string seq_; // the escape sequence read so far, from its ESC
    bool overlong_ = false;
    bool in_paste_ = false;
    bool moves_wanted_ = true;
    int mouse_buttons_ = 0; // buttons held, bit 0 left, 1 middle, 2 right
    int mouse_x_ = -1, mouse_y_ = -1;

    void plain(unsigned char c, std::string& out);
    void step(unsigned char c, std::string& out);
    void finish_csi(std::string& out);
    void finish_ss3(std::string& out);
    void mouse_event(int code, int x, int y, bool release, std::string& out);
};
