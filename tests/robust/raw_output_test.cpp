// No text reaches the terminal raw: control bytes in a file name, a buffer
// name, a message or the buffer's text are shown in their visible forms, so
// that a file cannot make the user's terminal obey an escape sequence. The
// real editor runs on a pseudo terminal and every byte it sends is checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/editor_fixture.hpp"

namespace {

// Operating-system command 52 writes the terminal's clipboard: the editor
// itself never sends it, so any trace of it in the output is smuggled.
const std::string payload = "\x1b]52;c;b3duZWQ=\x07";

std::string run_on_pty(const TempDir& dir, const std::string& file_name) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    std::string slave_name = ptsname(master);
    struct winsize ws {};
    ws.ws_row = 24;
    ws.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &ws);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int slave = ::open(slave_name.c_str(), O_RDWR);
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (::chdir(dir.path().c_str()) != 0) _exit(97);
        setenv("TERM", "xterm", 1);
        setenv("HOME", dir.path().c_str(), 1);
        execl(QUORVEX_BINARY, "quorvex", "@show.cmd", file_name.c_str(),
              static_cast<char*>(nullptr));
        _exit(98);
    }
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char buf[65536];
    // Read until the screen has been quiet for a while.
    while (std::chrono::steady_clock::now() < deadline) {
        struct pollfd pfd = {master, POLLIN, 0};
        if (poll(&pfd, 1, 300) <= 0) break;
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ::close(master);
    return out;
}

TEST(RawOutput, ControlBytesReachTheTerminalOnlyInVisibleForms) {
    TempDir dir;
    // A message, $lastmesg, the buffer's text, a shell command's line and its
    // output all carry the payload; the file name (and so the buffer name
    // and mode line) carries it too.
    dir.write("show.cmd", "insert-string \"text~e]52;c;b3duZWQ=~e\\\"\n"
                          "newline\n"
                          "print &cat \"msg~e]52;c;b3duZWQ=\" $lastmesg\n"
                          "pipe-command \"echo ~e]52;c;b3duZWQ=~e\\\"\n");
    std::string name = "evil" + payload + "name";
    std::string out = run_on_pty(dir, name);
    ASSERT_NE(out.find("Quorvex"), std::string::npos) << "the editor did not draw";
    EXPECT_EQ(out.find("\x1b]52"), std::string::npos) << "an escape sequence was passed through";
    // The editor's own title is set each time it takes the terminal; no
    // other BEL may come.
    const std::string title = "\x1b]2;Quorvex\x07";
    for (size_t at; (at = out.find(title)) != std::string::npos;) out.erase(at, title.size());
    EXPECT_EQ(out.find('\x07'), std::string::npos) << "a raw BEL reached the terminal";
    EXPECT_NE(out.find("^[]52;c;"), std::string::npos) << "the control bytes are not shown";
}

} // namespace
