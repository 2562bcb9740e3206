// The POSIX backend on a pseudo terminal: what it sends to the terminal, the
// modes it leaves behind, and the keys it reads.
#include "display/posix_terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "core/editor.hpp"
#include "display/update.hpp"
#include "support/pty.hpp"

namespace {

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct Opened {
    Pty pty;
    std::unique_ptr<Terminal> t;
    explicit Opened(int rows = 24, int columns = 80)
        : pty(rows, columns), t(make_posix_terminal_on(pty.slave())) {
        reset_editor_state();
        t->open();
        t->kbd_open();
        t->flush();
        pty.output();
    }
    ~Opened() { t->close(); }
    void put(int row, int col, const std::string& s) {
        t->move(row, col);
        for (char c : s) t->put_char(static_cast<unsigned char>(c));
    }
    std::string flushed() {
        t->flush();
        return pty.output();
    }
};

TEST(PosixTerminal, OpenTakesAndCloseRestoresEverything) {
    Pty pty;
    termios before{};
    tcgetattr(pty.slave(), &before);
    std::unique_ptr<Terminal> t(make_posix_terminal_on(pty.slave()));
    t->open();
    t->kbd_open();
    termios raw{};
    tcgetattr(pty.slave(), &raw);
    EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_FALSE(raw.c_iflag & (IXON | IXOFF | ICRNL));
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    std::string setup = pty.output();
    for (const char* seq :
         {"\x1b[?1049h", "\x1b[22;0t", "\x1b]2;Quorvex\x07", "\x1b[?1006h", "\x1b[?2004h"})
        EXPECT_NE(setup.find(seq), std::string::npos) << seq;
    EXPECT_EQ(t->last_row, 23);
    EXPECT_EQ(t->cols, 80);
    EXPECT_EQ(os_name, "UNIX");

    t->kbd_close();
    t->close();
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_TRUE(same_modes(before, after));
    std::string restore = pty.output();
    // Left in the reverse order: paste and mouse off first, the title popped,
    // the main screen last.
    size_t paste = restore.find("\x1b[?2004l"), mouse = restore.find("\x1b[?1000l");
    size_t title = restore.find("\x1b[23;0t"), screen = restore.find("\x1b[?1049l");
    ASSERT_NE(screen, std::string::npos);
    EXPECT_LT(paste, mouse);
    EXPECT_LT(mouse, title);
    EXPECT_LT(title, screen);
    EXPECT_NE(restore.find("\x1b[?1003l"), std::string::npos);
    EXPECT_NE(restore.find("\x1b[r"), std::string::npos); // no scrolling region left set
    EXPECT_NE(restore.find("\x1b[?25h"), std::string::npos);
}

// Each abnormal end, in a child process: the terminal must be back in its
// own modes and on its main screen, and the process must still end the way
// the signal says (so that shells and core dumps see the truth).
TEST(PosixTerminal, EveryAbnormalEndRestoresTheTerminal) {
    struct {
        const char* what;
        void (*end)();
        int signal;
    } cases[] = {
        {"SIGTERM", [] { raise(SIGTERM); }, SIGTERM},
        {"SIGHUP", [] { raise(SIGHUP); }, SIGHUP},
        {"SIGSEGV", [] { raise(SIGSEGV); }, SIGSEGV},
        {"SIGFPE", [] { raise(SIGFPE); }, SIGFPE},
        {"SIGINT from outside", [] { kill(getpid(), SIGINT); }, SIGINT},
        {"uncaught error", [] { std::terminate(); }, SIGABRT},
        {"exit without close", [] { std::exit(3); }, 0},
    };
    for (auto& c : cases) {
        Pty pty;
        termios before{};
        tcgetattr(pty.slave(), &before);
        pid_t pid = fork();
        if (pid == 0) {
            Terminal* t = make_posix_terminal_on(pty.slave());
            t->open();
            t->kbd_open();
            t->move(1, 1);
            t->put_char('x');
            t->flush();
            c.end();
            _exit(0);
        }
        int status = 0;
        std::string out;
        while (waitpid(pid, &status, WNOHANG) == 0) out += pty.output();
        out += pty.output();
        if (c.signal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.what;
        } else {
            EXPECT_TRUE(WIFEXITED(status)) << c.what;
        }
        termios after{};
        tcgetattr(pty.slave(), &after);
        EXPECT_TRUE(same_modes(before, after)) << c.what;
        size_t taken = out.find("\x1b[?1049h"), left = out.rfind("\x1b[?1049l");
        EXPECT_NE(taken, std::string::npos) << c.what;
        EXPECT_NE(left, std::string::npos) << c.what;
        EXPECT_LT(taken, left) << c.what;
    }
}

TEST(PosixTerminal, ChildGetsACookedMainScreenAndTheEditorARedraw) {
    Opened o;
    o.put(3, 0, "text");
    o.flushed();
    o.t->suspend_for_child();
    EXPECT_NE(o.pty.output().find("\x1b[?1049l"), std::string::npos);
    termios cooked{};
    tcgetattr(o.pty.slave(), &cooked);
    EXPECT_TRUE(cooked.c_lflag & ICANON);
    o.t->resume_after_child();
    std::string back = o.flushed();
    EXPECT_NE(back.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(back.find("text"), std::string::npos); // everything drawn again
}

TEST(PosixTerminal, FlushSendsOnlyWhatChanged) {
    Opened o;
    o.put(0, 0, "hello world");
    o.t->move(0, 11);
    EXPECT_EQ(o.flushed(), "hello world");
    o.flushed();
    o.put(12, 40, "x");
    o.t->move(12, 41);
    EXPECT_EQ(o.flushed(), "\x1b[13;41Hx");
    // Nothing changed: not even a cursor move.
    EXPECT_EQ(o.flushed(), "");
    // The cursor alone moves.
    o.t->move(2, 0);
    EXPECT_EQ(o.flushed(), "\x1b[3H");
}

// The display and the message line skip a move to where writing left the
// cursor, so the cursor must stay after the last written character.
TEST(PosixTerminal, CursorStaysAfterWrittenText) {
    Opened o;
    o.put(23, 0, "Search <META>: ");
    EXPECT_EQ(o.flushed(), "\x1b[24HSearch <META>: ");
    o.put(2, 0, "delta");
    o.t->put_char('\b');
    EXPECT_EQ(o.flushed(), "\x1b[3Hdelt");
}

TEST(PosixTerminal, BlankTailsUseEraseSequences) {
    Opened o;
    for (int r = 0; r < 24; ++r) o.put(r, 0, std::string(80, 'a' + r % 26));
    o.flushed();
    o.t->move(5, 10);
    o.t->erase_eol();
    o.t->move(5, 10);
    EXPECT_EQ(o.flushed(), "\x1b[6;11H\x1b[K");
    o.t->move(10, 0);
    o.t->erase_eop();
    o.t->move(10, 0);
    std::string out = o.flushed();
    EXPECT_EQ(out, "\x1b[11H\x1b[J");
}

TEST(PosixTerminal, ShiftedLinesUseInsertAndDeleteCharacter) {
    Opened o;
    o.put(4, 0, "The quick brown fox jumps over the lazy dog");
    o.t->move(0, 0);
    o.flushed();
    o.put(4, 10, "Xbrown fox jumps over the lazy dog");
    o.t->move(4, 11);
    EXPECT_EQ(o.flushed(), "\x1b[5;11H\x1b[@X");
    o.put(4, 4, "uick Xbrown fox jumps over the lazy dog ");
    o.t->move(4, 4);
    EXPECT_EQ(o.flushed(), "\x1b[7D\x1b[P");
    // Not a shift (two cells changed far apart): the cells themselves.
    o.put(4, 0, "the");
    o.put(4, 30, "O");
    o.t->move(4, 4);
    EXPECT_EQ(o.flushed(), "\rt\x1b[29CO\x1b[5G");
}

// A row whose line goes on past the screen ends in "$": typing or deleting
// in it shifts the cells with one insert or delete, and only the "$" (and
// the character that comes in) are written again, at most 15 bytes a key:
// the way back from the right edge is a column absolute.
TEST(PosixTerminal, ShiftsKeepTheMarkerOfALongLine) {
    Opened o;
    std::string line;
    for (int i = 0; i < 8; ++i) line += "0123456789";
    auto row = [&](const std::string& text) { return text.substr(0, 79) + "$"; };
    o.put(1, 0, row(line));
    o.t->move(1, 12);
    o.flushed();
    line.insert(12, "x");
    o.put(1, 0, row(line));
    o.t->move(1, 13);
    std::string typed = o.flushed();
    EXPECT_EQ(typed, "\x1b[@x\x1b[66C$\x1b[14G");
    o.t->move(1, 12); // a forward delete: the cursor is on the character
    o.flushed();
    line.erase(12, 1);
    o.put(1, 0, row(line));
    o.t->move(1, 12);
    std::string deleted = o.flushed();
    EXPECT_NE(deleted.find("\x1b[P"), std::string::npos);
    EXPECT_LE(deleted.size(), 15u) << deleted.substr(1);
}

// Scrolling a window by one line moves the rows inside a scroll region and
// writes only the row that comes in, not the whole window again; the region
// stays set for the next scroll.
TEST(PosixTerminal, ScrollingByALineUsesAScrollRegion) {
    Opened o;
    auto text_row = [](int n) { return "line " + std::to_string(n) + " of the text"; };
    auto scrolled_to = [&](int first) {
        for (int r = 0; r < 22; ++r) o.put(r, 0, text_row(first + r) + std::string(60, ' '));
        o.put(22, 0, std::string(80, '='));
        o.t->move(0, 0);
        return o.flushed();
    };
    scrolled_to(1);
    EXPECT_EQ(scrolled_to(2), "\x1b[1;22r\x1b[22H\n" + text_row(23) + "\x1b[H");
    EXPECT_EQ(scrolled_to(3), "\x1b[22H\n" + text_row(24) + "\x1b[H");
    EXPECT_EQ(scrolled_to(2), "\x1bM" + text_row(2) + "\r"); // back: reverse index at the top
}

TEST(PosixTerminal, ColoursAndReverseAsSgr) {
    struct {
        int fore, back;
        bool rev;
        const char* sgr;
    } cases[] = {
        {9, 4, false, "\x1b[91;44m"},   // LRED on BLUE
        {0, 7, false, "\x1b[30;47m"},   // BLACK on GREY
        {15, 8, false, "\x1b[97;100m"}, // WHITE on GRAY
        {7, 0, true, "\x1b[7m"},        // the default pair reversed
    };
    for (auto& c : cases) {
        Opened o;
        o.t->set_fore(c.fore);
        o.t->set_back(c.back);
        o.t->reverse(c.rev);
        o.put(0, 0, "z");
        o.t->move(0, 1);
        EXPECT_EQ(o.flushed(), std::string(c.sgr) + "z") << c.fore << "/" << c.back;
    }
}

TEST(PosixTerminal, DefaultPairIsExplicitOnceTheDefaultsChange) {
    Opened o;
    o.t->set_default_colours(15, 4);
    o.put(0, 0, "g");
    o.t->move(0, 1);
    // The whole screen is cleared in explicit grey on black, then drawn.
    EXPECT_EQ(o.flushed(), "\x1b[0;37;40m\x1b[r\x1b[H\x1b[2Jg");
}

TEST(PosixTerminal, ControlAndHighBytesNeverReachTheTerminalRaw) {
    setenv("LC_ALL", "C.UTF-8", 1);
    Opened o;
    unsetenv("LC_ALL");
    o.put(0, 0, "\x1b\x9b\xe9");
    o.t->move(0, 3);
    EXPECT_EQ(o.flushed(), "??\xc3\xa9");
}

// On a UTF-8 terminal a wide glyph goes out once for its two cells, and the
// cursor is known to be two columns on.
TEST(PosixTerminal, WideGlyphsCoverTwoCells) {
    const char* saved = std::getenv("LC_ALL");
    std::string old = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    {
        Opened o;
        o.t->move(0, 0);
        for (int c : {int('x'), 0x65e5, WIDE_RIGHT_HALF, int('y')}) o.t->put_char(c);
        EXPECT_EQ(o.flushed(), "x\xe6\x97\xa5y");
        o.t->move(0, 1);
        for (int c : {0x672c, WIDE_RIGHT_HALF, int('z')}) o.t->put_char(c);
        EXPECT_EQ(o.flushed(), "\x1b[3D\xe6\x9c\xacz");
        // Two narrow characters in the glyph's place.
        o.put(0, 1, "ab");
        EXPECT_EQ(o.flushed(), "\x1b[3Dab");
        o.put(0, 4, "q");
        EXPECT_EQ(o.flushed(), "zq"); // the cursor is known to be on the z
        // A row of wide glyphs shifted by one column (sideways scrolling):
        // each glyph goes out once, and no half is written on its own.
        o.t->move(1, 0);
        for (int i = 0; i < 3; ++i) {
            o.t->put_char(0x65e5);
            o.t->put_char(WIDE_RIGHT_HALF);
        }
        o.t->move(1, 6);
        o.flushed();
        o.t->move(1, 0);
        o.t->put_char(' ');
        for (int i = 0; i < 2; ++i) {
            o.t->put_char(0x65e5);
            o.t->put_char(WIDE_RIGHT_HALF);
        }
        o.t->put_char(' ');
        EXPECT_EQ(o.flushed(), "\r \xe6\x97\xa5\xe6\x97\xa5\x1b[K ");
    }
    if (saved)
        setenv("LC_ALL", old.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// Writing leaves the cursor after the text, as a prompt's answer needs.
TEST(PosixTerminal, TheCursorStaysAfterWrittenText) {
    Opened o;
    o.put(0, 0, "Find: ab");
    EXPECT_EQ(o.flushed(), "Find: ab");
    o.t->put_char('c');
    EXPECT_EQ(o.flushed(), "c");
}

TEST(PosixTerminal, BackspaceBlanksTheColumnBefore) {
    Opened o;
    o.put(0, 0, "abcdef");
    o.t->move(0, 0);
    o.flushed();
    o.t->move(0, 5);
    o.t->put_char('\b');
    o.t->put_char('X');
    o.t->move(0, 0);
    EXPECT_EQ(o.flushed(), "\x1b[4CX\r");
}

TEST(PosixTerminal, KeysAreDecodedAndLoneEscWaitsOnlyBriefly) {
    Opened o;
    o.pty.type("\x1b[1;5Dq");
    EXPECT_TRUE(o.t->typeahead());
    std::string got;
    for (int i = 0; i < 4; ++i) got += static_cast<char>(o.t->get_char());
    EXPECT_EQ(got, std::string("\0\x09"
                               "Bq",
                               4));
    EXPECT_FALSE(o.t->typeahead());
    o.pty.type("\x1b");
    EXPECT_EQ(o.t->get_char(), 27);
}

// A sequence whose second half comes 100 ms after its first: a separate
// ESC with the default delay, one key with ESCDELAY=400, and the end of a
// paste is waited for whatever the delay.
TEST(PosixTerminal, SplitSequencesAndTheEscDelay) {
    const std::string up("\0\x08P", 3), paste_start("\0\x08[", 3), paste_end("\0\x08]", 3);
    struct {
        const char* delay;
        std::string first, later, expected;
    } cases[] = {
        {nullptr, "\x1b", "[A", "\x1b[A"},
        {"400", "\x1b", "[A", up},
        {nullptr, "\x1b[200~ab\x1b[20", "1~", paste_start + "ab" + paste_end},
    };
    for (auto& c : cases) {
        if (c.delay)
            setenv("ESCDELAY", c.delay, 1);
        else
            unsetenv("ESCDELAY");
        Opened o;
        unsetenv("ESCDELAY");
        o.pty.type(c.first);
        std::thread later([&] {
            usleep(100000);
            o.pty.type(c.later);
        });
        std::string got;
        for (size_t i = 0; i < c.expected.size(); ++i) got += static_cast<char>(o.t->get_char());
        later.join();
        EXPECT_EQ(got, c.expected) << (c.delay ? c.delay : "default") << " " << c.later;
    }
}

// A resize is reported as an event in front of the keys; the size is the
// editor's to take.
void expect_resize_event(Terminal& t) {
    const std::string event{'\0', static_cast<char>(TERMINAL_EVENT_FLAGS), TERMINAL_RESIZED};
    std::string got;
    for (size_t i = 0; i < event.size(); ++i) got += static_cast<char>(t.get_char());
    EXPECT_EQ(got, event);
    t.last_row = t.size().rows - 1;
    t.cols = t.size().cols;
}

TEST(PosixTerminal, FollowsResizeUpToHugeTerminals) {
    Opened o;
    o.pty.type("kl"); // typed before the resize: not lost
    o.pty.resize(500, 1000);
    raise(SIGWINCH);
    EXPECT_EQ(o.t->last_row, 23); // the editor refits when the event comes
    expect_resize_event(*o.t);
    EXPECT_EQ(o.t->get_char(), 'k');
    EXPECT_EQ(o.t->get_char(), 'l');
    EXPECT_EQ(o.t->size().rows, 500);
    EXPECT_EQ(o.t->size().cols, 1000);
    EXPECT_GE(o.t->max_rows, 499);
    EXPECT_GE(o.t->max_cols, 1000);
    o.put(499, 995, "corner and beyond");
    o.t->move(499, 999);
    std::string out = o.flushed();
    EXPECT_NE(out.find("corne"), std::string::npos);
    EXPECT_EQ(out.find("corner"), std::string::npos); // nothing past the right edge
    // Shrinking keeps the images; only the visible part is sent.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    o.pty.resize(0, 0);
    raise(SIGWINCH);
    o.pty.type("j");
    expect_resize_event(*o.t);
    EXPECT_EQ(o.t->get_char(), 'j');
    EXPECT_EQ(o.t->size().rows, 24); // a size of 0: LINES/COLUMNS, else 24x80
    EXPECT_EQ(o.t->size().cols, 80);
}

} // namespace
