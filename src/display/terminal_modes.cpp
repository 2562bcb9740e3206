// The terminal's modes: the control sequences that set it up and the mirror
// list that restores it, the termios settings, and the signal handlers that
// must give the terminal back whatever way the editor ends or stops. Signal
// handlers here do only async-signal-safe things: write(2) of bytes prepared
// in advance, tcsetattr, sigaction, raise.
#include "display/terminal_modes.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>

#include "core/core.hpp"
#include "display/posix_terminal.hpp"

volatile sig_atomic_t terminal_resized = 0;
volatile sig_atomic_t terminal_continued = 0;
volatile sig_atomic_t moves_mode_on = 0;

namespace {

struct ModeSwitch {
    const char* on;
    const char* off;
    bool title = false; // the Linux console would print these as text
};

// Entered in this order at set-up, left in the reverse order at restore.
constexpr ModeSwitch mode_switches[] = {
    // Alternate screen: the user's screen and cursor come back untouched.
    {"\x1b[?1049h", "\x1b[?1049l"},
    // Scrolling region the whole screen: the display keeps the region of its
    // last scroll set between updates, and nobody else expects one.
    {"\x1b[r", "\x1b[r"},
    // Push the window and icon titles on xterm's title stack, pop them back.
    {"\x1b[22;0t", "\x1b[23;0t", true},
    // Our window title; the pop above restores the user's.
    {"\x1b]2;Quorvex\x07", "", true},
    // Cursor visible, whatever the last program left.
    {"\x1b[?25h", "\x1b[?25h"},
    // Plain attributes and default colours.
    {"\x1b[0m", "\x1b[0m"},
    // Mouse presses and releases reported.
    {"\x1b[?1000h", "\x1b[?1000l"},
    // Moves while a button is held reported.
    {"\x1b[?1002h", "\x1b[?1002l"},
    // Every move reported: switched on by flush while moves are wanted.
    {"", "\x1b[?1003l"},
    // Mouse reports in the SGR form (no 223-column limit, distinct release).
    {"\x1b[?1006h", "\x1b[?1006l"},
    // Pasted text bracketed by CSI 200~ and CSI 201~.
    {"\x1b[?2004h", "\x1b[?2004l"},
};

constexpr size_t MODE_BYTES = 256;
char setup_bytes[MODE_BYTES];
size_t setup_len = 0;
char restore_bytes[MODE_BYTES];
size_t restore_len = 0;

int tty_fd = -1;
int wake_write_fd = -1;
struct termios saved_termios;
struct termios raw_termios;
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t wanted = 0;
volatile sig_atomic_t raw_on = 0;

// Every signal whose default action ends the process and that can come
// while the editor runs (keys send none: ISIG is off, but kill(1) can).
constexpr int fatal_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
                                 SIGTERM, SIGHUP,  SIGINT, SIGQUIT};
struct sigaction old_fatal[std::size(fatal_signals)];
// Ignored from the moment the emergency save starts.
constexpr int ignored_while_ending[] = {SIGHUP,  SIGTERM, SIGCONT, SIGPIPE,
                                        SIGTSTP, SIGTTIN, SIGTTOU};
struct sigaction old_winch, old_tstp, old_cont;
std::terminate_handler old_terminate = nullptr;
bool handlers_installed = false;

void prepare_sequences() {
    const char* term_name = std::getenv("TERM");
    bool titles = !(term_name && std::strncmp(term_name, "linux", 5) == 0);
    setup_len = restore_len = 0;
    for (const ModeSwitch& m : mode_switches) {
        if (m.title && !titles) continue;
        size_t n = std::strlen(m.on);
        std::memcpy(setup_bytes + setup_len, m.on, n);
        setup_len += n;
    }
    for (size_t i = std::size(mode_switches); i-- > 0;) {
        if (mode_switches[i].title && !titles) continue;
        size_t n = std::strlen(mode_switches[i].off);
        std::memcpy(restore_bytes + restore_len, mode_switches[i].off, n);
        restore_len += n;
    }
}

void write_all(const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(tty_fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return; // a terminal that is gone cannot be restored
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void wake_reader() {
    if (wake_write_fd >= 0) {
        char b = 1;
        [[maybe_unused]] ssize_t w = ::write(wake_write_fd, &b, 1);
    }
}

bool in_foreground() {
    return tcgetpgrp(tty_fd) == getpgrp();
}

void make_raw(struct termios& t) {
    // No break or parity handling, no CR/NL translation, no flow control
    // (^S and ^Q are editor keys), all eight bits.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY);
    // The editor positions everything itself.
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // No echo, no line editing, no signals from keys (^C, ^Z, ^\ are keys).
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

void on_fatal(int sig) {
    on_fatal_signal(sig);
}

// The fatal handler runs with the signals it will ignore blocked, so that
// none of them slips in before it ignores them.
void install_fatal(int sig, struct sigaction* old) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_fatal;
    sigemptyset(&sa.sa_mask);
    for (int s : ignored_while_ending) sigaddset(&sa.sa_mask, s);
    sigaction(sig, &sa, old);
}

void on_winch(int) {
    int e = errno;
    terminal_resized = 1;
    wake_reader();
    errno = e;
}

void install(int sig, void (*fn)(int), int flags, struct sigaction* old) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, old);
}

void on_stop(int);

// SIGCONT: after our own stop the terminal is taken again; after a stop we
// did not see (SIGSTOP) the shell may have put its own settings back, so raw
// mode is set again. Either way the screen is redrawn.
void on_cont(int) {
    int e = errno;
    if (wanted && in_foreground()) {
        if (!taken)
            take_terminal();
        else if (raw_on)
            tcsetattr(tty_fd, TCSADRAIN, &raw_termios);
        terminal_continued = 1;
    }
    wake_reader();
    errno = e;
}

// SIGTSTP: give the terminal back, stop for real, and on return the SIGCONT
// handler has taken it again.
void on_stop(int) {
    int e = errno;
    restore_terminal();
    install(SIGTSTP, SIG_DFL, 0, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    install(SIGTSTP, on_stop, SA_RESTART, nullptr);
    errno = e;
}

void on_terminate() {
    restore_terminal();
    if (old_terminate) old_terminate();
    std::abort();
}

void restore_at_exit() {
    restore_terminal();
}

} // namespace

namespace {

volatile sig_atomic_t ending = 0;

bool is_fault(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGABRT;
}

// "quorvex: internal error (signal N)" on standard error, for the user and
// for the robustness sweeps that look for it.
void report_fault(int sig) {
    char text[64] = "quorvex: internal error (signal ";
    size_t n = std::strlen(text);
    if (sig >= 10) text[n++] = static_cast<char>('0' + sig / 10 % 10);
    text[n++] = static_cast<char>('0' + sig % 10);
    text[n++] = ')';
    text[n++] = '\n';
    [[maybe_unused]] ssize_t w = ::write(2, text, n);
}

// Ends the process the way the signal's default action would.
[[noreturn]] void die_by(int sig) {
    install(sig, SIG_DFL, 0, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig); // a signal whose default action did not end us
}

} // namespace

void on_fatal_signal(int sig) {
    if (ending) {
        // Only a repeated interrupt or quit (someone at a keyboard who
        // insists) or a fault inside the save itself gets here: stop at
        // once, leaving no partial file.
        abandon_emergency_save();
        restore_terminal();
        die_by(sig);
    }
    ending = 1;
    wanted = 0; // nothing may take the terminal again
    // A hang-up brings more hang-ups and a SIGCONT from the kernel and the
    // shell, and whoever sent a termination may send another: none of them
    // may cut the save short, nor may a stop signal freeze it.
    for (int s : ignored_while_ending) install(s, SIG_IGN, 0, nullptr);
    sigset_t set;
    sigemptyset(&set);
    for (int s : fatal_signals) sigaddset(&set, s);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // The buffers first: restoring the terminal may block on a terminal
    // that is gone, and the text matters more than the screen.
    int changed = emergency_save();
    // Nobody edits the files any more: the next editor need not ask.
    release_locks_in_emergency();
    restore_terminal();
    report_emergency_save();
    if (is_fault(sig)) report_fault(sig);
    // A hang-up or a polite kill with changed buffers ends with the
    // editor's own status; faults and other signals end by the signal, for
    // core dumps and for the parent to see.
    if (changed > 0 && (sig == SIGHUP || sig == SIGTERM)) _exit(2);
    die_by(sig);
}

void install_emergency_handlers() {
    for (size_t i = 0; i < std::size(fatal_signals); ++i)
        install_fatal(fatal_signals[i], &old_fatal[i]);
    // A reader that went away must not kill the editor: a failed write is
    // reported where it happens, or dropped.
    install(SIGPIPE, SIG_IGN, 0, nullptr);
}

void restore_terminal() {
    if (!taken) return;
    taken = 0;
    moves_mode_on = 0;
    write_all(restore_bytes, restore_len);
    tcsetattr(tty_fd, TCSADRAIN, &saved_termios);
}

void take_terminal() {
    if (taken || !wanted || tty_fd < 0) return;
    if (raw_on) tcsetattr(tty_fd, TCSADRAIN, &raw_termios);
    write_all(setup_bytes, setup_len);
    moves_mode_on = 0;
    taken = 1;
}

void terminal_raw(bool on) {
    raw_on = on;
    if (taken) tcsetattr(tty_fd, TCSADRAIN, on ? &raw_termios : &saved_termios);
}

void set_terminal_wanted(bool w) {
    wanted = w;
}
bool terminal_taken() {
    return taken != 0;
}

bool terminal_modes_begin(int fd, int wake_fd) {
    if (tcgetattr(fd, &saved_termios) != 0) return false;
    tty_fd = fd;
    wake_write_fd = wake_fd;
    raw_termios = saved_termios;
    make_raw(raw_termios);
    prepare_sequences();
    terminal_resized = 0;
    terminal_continued = 0;
    raw_on = 0;
    if (!handlers_installed) {
        install_emergency_handlers();
        install(SIGWINCH, on_winch, SA_RESTART, &old_winch);
        install(SIGTSTP, on_stop, SA_RESTART, &old_tstp);
        install(SIGCONT, on_cont, SA_RESTART, &old_cont);
        old_terminate = std::set_terminate(on_terminate);
        static bool at_exit_registered = false;
        if (!at_exit_registered) std::atexit(restore_at_exit);
        at_exit_registered = true;
        handlers_installed = true;
    }
    wanted = 1;
    take_terminal();
    return true;
}

void terminal_modes_end() {
    wanted = 0;
    restore_terminal();
    if (handlers_installed) {
        for (size_t i = 0; i < std::size(fatal_signals); ++i)
            sigaction(fatal_signals[i], &old_fatal[i], nullptr);
        sigaction(SIGWINCH, &old_winch, nullptr);
        sigaction(SIGTSTP, &old_tstp, nullptr);
        sigaction(SIGCONT, &old_cont, nullptr);
        std::set_terminate(old_terminate);
        handlers_installed = false;
    }
    tty_fd = -1;
    wake_write_fd = -1;
}

namespace {
const bool registered = [] {
    services.restore_terminal = restore_terminal;
    return true;
}();
} // namespace
