// The escape sequence decoder, as a table of terminal bytes and the protocol
// bytes they must give.
#include "display/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// An introducing NUL, the flags with 0x08 set, then the key's letter: special(CTRL, 'B') is the
// bytes 00 09 'B'. The braces build the string from single characters, because a literal starting
// with NUL would be read as empty.
std::string special(int flags, char letter) {
    return std::string{'\0', static_cast<char>(0x08 | flags), letter};
}
// Same shape as special() but without the 0x08 bit, for ordinary characters that carry modifiers.
// A typed NUL is expected as with(CTRL, '@'), the bytes 00 01 '@', so it can't be mistaken for the
// NUL that introduces a sequence.
std::string with(int flags, char c) {
    return std::string{'\0', static_cast<char>(flags), c};
}
// Five bytes, marked by 0x10 in the flags. x and y count from 0 while the terminal's reports count
// from 1, so a report of 11;6 is expected as 10, 5. Each has one byte, which is why a report of
// 900;400 is expected as 255, 255.
std::string mouse(int flags, int x, int y, char letter) {
    return std::string{'\0', static_cast<char>(0x10 | flags), static_cast<char>(x),
                       static_cast<char>(y), letter};
}
// These bits overlap neither 0x08 nor 0x10, so they can be or-ed together and passed to any of the
// three builders: SHIFT | CTRL in special() gives 0x29.
constexpr int SHIFT = 0x20, ALT = 0x40, CTRL = 0x01;

// Feeds all the bytes in one call to a fresh decoder, so no state carries over between cases.
// Moves are wanted by default, since most mouse cases would otherwise lose their 'm' events.
std::string decode(const std::string& bytes, bool moves = true) {
    KeyDecoder d;
    d.set_moves_wanted(moves);
    std::string out;
    d.feed(bytes, out);
    // Stands for the delay running out after the last byte. Without it a lone ESC would stay held
    // back, as it could still begin a sequence; with it the ESC comes out as itself, while a
    // cut-off "ESC [1;5" is dropped.
    if (d.pending()) d.timeout(out);
    return out;
}

// bytes and expected are std::string because both may contain NULs. A case with a NUL in its input
// must give the length explicitly, or the string would end there.
struct Case {
    const char* what;
    std::string bytes, expected;
};

class Decodes : public testing::TestWithParam<Case> {};

TEST_P(Decodes, ToProtocolBytes) {
    const Case& c = GetParam();
    // The label is added because the strings hold control bytes and are hard to tell apart in a
    // failure message.
    EXPECT_EQ(decode(c.bytes), c.expected) << c.what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, Decodes, testing::Values(
    Case{"plain text and control bytes", "a\x01\x7f", "a\x01\x7f"},
    Case{"NUL is control-@", std::string("\0", 1), with(CTRL, '@')},
    Case{"Up, xterm", "\x1b[A", special(0, 'P')},
    Case{"Up, application mode", "\x1bOA", special(0, 'P')},
    Case{"Down Right Left", "\x1b[B\x1b[C\x1b[D", special(0, 'N') + special(0, 'F') + special(0, 'B')},
    Case{"Control-Left", "\x1b[1;5D", special(CTRL, 'B')},
    Case{"Control-Left, old form", "\x1b[5D", special(CTRL, 'B')},
    Case{"Control-Left, rxvt", "\x1bOd", special(CTRL, 'B')},
    Case{"Shift-Up, rxvt", "\x1b[a", special(SHIFT, 'P')},
    Case{"Shift-Alt-Right", "\x1b[1;4C", special(SHIFT | ALT, 'F')},
    Case{"all modifiers on Down", "\x1b[1;8B", special(SHIFT | ALT | CTRL, 'N')},
    Case{"Alt-Up as ESC prefix (rxvt)", "\x1b\x1b[A", special(ALT, 'P')},
    Case{"Shift-F3", "\x1b[1;2R", special(SHIFT, '3')},
    Case{"Shift-F3, rxvt", "\x1b[25~", special(SHIFT, '3')},
    Case{"Control-Shift-F5", "\x1b[15;6~", special(SHIFT | CTRL, '5')},
    Case{"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", special(0, '1') + special(0, '2') + special(0, '3') + special(0, '4')},
    Case{"F1-F5 CSI ~", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
         special(0, '1') + special(0, '2') + special(0, '3') + special(0, '4') + special(0, '5')},
    Case{"F6-F12", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         special(0, '6') + special(0, '7') + special(0, '8') + special(0, '9') + special(0, '0') + special(0, '-') + special(0, '=')},
    Case{"F1 and F5, Linux console", "\x1b[[A\x1b[[E", special(0, '1') + special(0, '5')},
    Case{"Home/End CSI H F", "\x1b[H\x1b[F", special(0, '<') + special(0, '>')},
    Case{"Home/End CSI 1~ 4~", "\x1b[1~\x1b[4~", special(0, '<') + special(0, '>')},
    Case{"Home/End CSI 7~ 8~", "\x1b[7~\x1b[8~", special(0, '<') + special(0, '>')},
    Case{"Home/End SS3 H F", "\x1bOH\x1bOF", special(0, '<') + special(0, '>')},
    Case{"Insert Delete PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         special(0, 'C') + special(0, 'D') + special(0, 'Z') + special(0, 'V')},
    Case{"Control-PgUp, rxvt", "\x1b[5^", special(CTRL, 'Z')},
    Case{"keypad centre", "\x1b[E", special(0, 'L')},
    Case{"Shift-Tab", "\x1b[Z", with(SHIFT, '\t')},
    Case{"Alt-x as modifyOtherKeys", "\x1b[27;3;120~", with(ALT, 'x')},
    Case{"Alt-x as CSI u", "\x1b[120;3u", with(ALT, 'x')},
    Case{"Control-Alt-a as CSI u", "\x1b[97;7u", with(ALT, '\x01')},
    Case{"Control-i as CSI u is a tab byte", "\x1b[105;5u", "\t"},
    Case{"Control-1 keeps the control flag", "\x1b[27;5;49~", with(CTRL, '1')},
    Case{"ESC x is the meta prefix and x", "\x1bx", "\x1bx"},
    Case{"lone ESC", "\x1b", "\x1b"},
    Case{"ESC ESC", "\x1b\x1b", "\x1b\x1b"},
    Case{"ESC [ alone is meta-[", "\x1b[", "\x1b["},
    Case{"unknown CSI dropped whole", "a\x1b[99~b", "ab"},
    Case{"terminal reply dropped", "\x1b[?1;2c\x1b[12;40R", ""},
    Case{"modifier out of range dropped", "\x1b[1;99A", ""},
    Case{"truncated sequence dropped", "\x1b[1;5", ""},
    Case{"truncated then a new key", "\x1b[1;\x1b[A", special(0, 'P')},
    Case{"control byte aborts a sequence", "\x1b[1\x01", "\x01"},
    Case{"over-long sequence dropped up to its final byte", "\x1b[" + std::string(300, '1') + "~z", "z"},
    Case{"focus reports dropped", "\x1b[I\x1b[O", ""},
    Case{"left click and release", "\x1b[<0;11;6M\x1b[<0;11;6m", mouse(0, 10, 5, 'a') + mouse(0, 10, 5, 'b')},
    Case{"middle and right", "\x1b[<1;1;1M\x1b[<2;2;1M", mouse(0, 0, 0, 'c') + mouse(0, 1, 0, 'e')},
    Case{"right release", "\x1b[<2;3;4M\x1b[<2;3;4m", mouse(0, 2, 3, 'e') + mouse(0, 2, 3, 'f')},
    Case{"shift and control click", "\x1b[<4;1;1M\x1b[<4;1;1m\x1b[<16;2;2M",
         mouse(SHIFT, 0, 0, 'a') + mouse(SHIFT, 0, 0, 'b') + mouse(CTRL, 1, 1, 'a')},
    Case{"move with no button", "\x1b[<35;5;5M", mouse(0, 4, 4, 'm')},
    Case{"drag with shift", "\x1b[<0;1;1M\x1b[<36;2;1M", mouse(0, 0, 0, 'a') + mouse(SHIFT, 1, 0, 'm')},
    Case{"move to the same place: nothing", "\x1b[<35;5;5M\x1b[<35;5;5M", mouse(0, 4, 4, 'm')},
    Case{"positions above 255 clamped", "\x1b[<0;900;400M", mouse(0, 255, 255, 'a')},
    Case{"X10 mouse press and release", "\x1b[M +&\x1b[M#+&", mouse(0, 10, 5, 'a') + mouse(0, 10, 5, 'b')},
    Case{"wheel down and up at the mouse", "\x1b[<65;3;2M\x1b[<64;1;1M", mouse(0, 2, 1, 'D') + mouse(0, 0, 0, 'U')},
    Case{"wheel with shift, no release, no tilt", "\x1b[<68;1;1M\x1b[<65;1;1m\x1b[<66;1;1M", mouse(SHIFT, 0, 0, 'U')},
    Case{"paste is literal between markers", "\x1b[200~a\x1b[Ab\x1bx\x1b[201~c",
         special(0, '[') + "a\x1b[Ab\x1bx" + special(0, ']') + "c"},
    Case{"paste keeps a NUL distinct", std::string("\x1b[200~\0\x1b[201~", 13),
         special(0, '[') + with(CTRL, '@') + special(0, ']')}));
// clang-format on

TEST(KeyDecoder, MovesAreDroppedUnlessWanted) {
    // Only the move at 5;5 may vanish: the press after it must still come through, with 6;5 turned
    // into 5, 4.
    EXPECT_EQ(decode("\x1b[<35;5;5M\x1b[<0;6;5M", false), mouse(0, 5, 4, 'a'));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsJoined) {
    KeyDecoder d;
    std::string out;
    // The cut falls in the middle of the parameters, so the decoder has to remember the "1;" until
    // the next call. Nothing may come out before the final byte, D, arrives; the modifier 5 then
    // gives CTRL.
    d.feed("\x1b[1;", out);
    EXPECT_TRUE(d.pending());
    EXPECT_EQ(out, "");
    d.feed("5D", out);
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(out, special(CTRL, 'B'));
}

TEST(KeyDecoder, LargePasteArrivesWhole) {
    std::string text;
    // Every 64th character is a carriage return and the others run through the alphabet, so lost
    // or swapped text would show up. The length is far beyond the 300 digits that get an escape
    // sequence dropped, so pasted text must not fall under such a limit.
    for (int i = 0; i < 10000; ++i) text += static_cast<char>(i % 64 == 63 ? '\r' : 'a' + i % 26);
    EXPECT_EQ(decode("\x1b[200~" + text + "\x1b[201~"), special(0, '[') + text + special(0, ']'));
}

TEST(KeyDecoder, GarbageNeverHangsOrGrows) {
    // Random bytes: whatever comes out, the decoder must end with nothing
    // held back once the delay has run out, and never output more than a
    // bounded amount per input byte.
    std::string noise;
    // A fixed seed makes each run feed the same noise, so a failure can be repeated. It is
    // unsigned because the multiplication below overflows, and unsigned arithmetic wraps in a
    // defined way.
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // About one byte in four is forced to ESC (27), so that many sequences are begun and
        // broken off; purely even noise would seldom reach that code. The choice uses bits 16 and
        // 17 of the seed, the byte itself bits 8 to 15.
        noise += static_cast<char>((seed >> 16) % 4 == 0 ? 27 : (seed >> 8) & 0xff);
    }
    KeyDecoder d;
    std::string out;
    d.feed(noise, out);
    // Called without asking pending() first, unlike in decode(), so it must also cope with a
    // decoder that holds nothing.
    d.timeout(out);
    EXPECT_FALSE(d.pending());
    // Three is the least factor that can work: a single NUL already becomes the three bytes of
    // with(CTRL, '@').
    EXPECT_LE(out.size(), noise.size() * 3);
}

} // namespace
