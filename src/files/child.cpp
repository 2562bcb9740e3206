// Child processes: fork and exec with the signals set for the child, the
// terminal handed over around it, and the temporary files of the filters.
#include "files/child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "display/display.hpp"
#include "input/input.hpp"

namespace {

// The child starts with default signal handling and nothing blocked, whatever
// the editor set up for itself.
// The argument vector of a child, made before the fork: between fork and
// exec the child may not allocate (another thread of the editor may hold the
// allocator's lock at that moment).
std::vector<char*> exec_arguments(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

[[noreturn]] void exec_child(char* const* args) {
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGWINCH, SIGTERM, SIGHUP})
        ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvp(args[0], args);
    ::_exit(127);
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
    std::vector<char*> args = exec_arguments(argv);
    pid_t pid = ::fork();
    if (pid == 0) exec_child(args.data());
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

namespace {

// While a filter runs the terminal is handed over, in its usual cooked
// mode, where an abort key would wait for the end of a line. The wait
// takes the keys one at a time instead (no echo, interrupt and quit keys
// as plain bytes, since the filter runs in a process group of its own),
// and puts the keyboard back as it was.
class KeysWhileWaiting {
  public:
    KeysWhileWaiting() {
        if (!term->has_console() || !::isatty(0) || ::tcgetattr(0, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        active_ = ::tcsetattr(0, TCSANOW, &raw) == 0;
    }
    ~KeysWhileWaiting() {
        if (active_) ::tcsetattr(0, TCSANOW, &saved_);
    }
    KeysWhileWaiting(const KeysWhileWaiting&) = delete;
    KeysWhileWaiting& operator=(const KeysWhileWaiting&) = delete;

    // Waits up to `ms` for a key; true when it is the abort key or the
    // interrupt key. Any other key is kept for the editor, and from then on
    // the keyboard is left alone, so that nothing typed ahead is lost.
    bool stop_typed(int ms) {
        if (!term->has_console()) {
            ::poll(nullptr, 0, ms);
            return abort_key_typed();
        }
        if (!active_ || kept_) {
            ::poll(nullptr, 0, ms);
            return false;
        }
        pollfd fd{0, POLLIN, 0};
        if (::poll(&fd, 1, ms) <= 0) return false;
        unsigned char c;
        if (::read(0, &c, 1) != 1) return false;
        const int abort_char = (binds.abort_key & 0xff) ^ 0x40;
        if (c == abort_char || c == saved_.c_cc[VINTR]) return true;
        unget_key(c);
        kept_ = true;
        return false;
    }

  private:
    termios saved_{};
    bool active_ = false;
    bool kept_ = false;
};

// Ends the filter's whole process group: the shell and what it started.
int stop_child(pid_t pid) {
    ::kill(-pid, SIGTERM);
    ::kill(-pid, SIGCONT); // a member stopped by the terminal must see it
    int status = -1;
    for (int waited = 0; waited < 2000; waited += 10) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        ::poll(nullptr, 0, 10);
    }
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

int run_shell_line_stoppable(const std::string& line, bool& stopped) {
    stopped = false;
    struct sigaction ignore = {}, old_int, old_quit;
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);
    const std::vector<std::string> shell = {"/bin/sh", "-c", line};
    std::vector<char*> args = exec_arguments(shell);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        exec_child(args.data());
    }
    int status = -1;
    if (pid > 0) {
        ::setpgid(pid, pid); // whichever of the two runs first
        KeysWhileWaiting keys;
        for (;;) {
            pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) break;
            if (done < 0 && errno != EINTR) {
                status = -1;
                break;
            }
            if (keys.stop_typed(10)) {
                stopped = true;
                status = stop_child(pid);
                break;
            }
        }
    }
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    return status;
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
        if (term->has_console()) write_console("\r\n\n[End]\n");
        if (term->has_console() && ::isatty(0)) read_one_key_from_tty();
        term->resume_after_child();
        if (!term->has_console()) read_raw_key(); // scripted input: the key comes from the script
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
