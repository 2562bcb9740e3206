// Child processes: fork and exec with the signals set for the child, the
// terminal handed over around it, and the temporary files of the filters.
#include "files/child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "display/headless_terminal.hpp"
#include "display/terminal.hpp"
#include "display/update.hpp"
#include "input/prompt.hpp"

namespace {

// The child starts with default signal handling and nothing blocked, whatever
// the editor set up for itself.
[[noreturn]] void exec_child(const std::vector<std::string>& argv) {
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGWINCH, SIGTERM, SIGHUP})
        ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

bool headless() {
    return dynamic_cast<HeadlessTerminal*>(term) != nullptr;
}

void write_console(const char* text) {
    for (size_t left = std::strlen(text); left > 0;) {
        ssize_t put = ::write(1, text, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        text += put;
        left -= static_cast<size_t>(put);
    }
}

// One key read from the terminal while it is still handed over, so that the
// child's output stays in view until the key comes.
void read_one_key_from_tty() {
    termios saved;
    if (::tcgetattr(0, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &raw);
    char c;
    while (::read(0, &c, 1) < 0 && errno == EINTR) {
    }
    ::tcsetattr(0, TCSANOW, &saved);
}

} // namespace

int run_child(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    struct sigaction ignore = {}, old_int, old_quit;
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);
    pid_t pid = ::fork();
    if (pid == 0) exec_child(argv);
    int status = -1;
    if (pid > 0)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    return pid > 0 ? status : -1;
}

int run_shell_line(const std::string& line) {
    return run_child({"/bin/sh", "-c", line});
}

void hand_terminal_over(int row) {
    term->move(row, 0);
    term->flush();
    term->suspend_for_child();
}

void take_terminal_back(bool wait_key) {
    if (wait_key) {
        // Without a terminal there is no console to show [End] on; the key
        // still comes from the scripted input.
        if (!headless()) write_console("\r\n\n[End]\n");
        if (!headless() && ::isatty(0)) read_one_key_from_tty();
        term->resume_after_child();
        if (headless()) read_raw_key(); // scripted input: the key comes from the script
    } else {
        term->resume_after_child();
    }
    mark_screen_garbage();
}

std::string make_temp_file() {
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = std::getenv("TMP");
    if (!dir || !*dir) dir = "/tmp";
    std::string name = dir;
    if (name.back() != '/') name += '/';
    name += "eXXXXXX";
    int fd = ::mkstemp(name.data());
    if (fd < 0) return "";
    ::close(fd);
    return name;
}

std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool could_not_run(int wait_status) {
    if (wait_status < 0) return true;
    if (WIFSIGNALED(wait_status)) return true;
    return WIFEXITED(wait_status) &&
           (WEXITSTATUS(wait_status) == 126 || WEXITSTATUS(wait_status) == 127);
}
