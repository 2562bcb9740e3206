// The program entry: the few options that are not the editor's own, the
// choice of terminal backend, and the exit status.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "command/command.hpp"
#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"

namespace {

const char* usage = "Usage: quorvex [options] [file ...]\n"
                    "A programmable full-screen text editor for character terminals.\n"
                    "\n"
                    "Options (letters in either case):\n"
                    "  -c            edit the files that follow for changing (after -v)\n"
                    "  -v            view the files that follow (VIEW mode)\n"
                    "  -e            run error.cmd after the other arguments\n"
                    "  -gN, +N       go to line N once started\n"
                    "  -pN           go to character position N of the goal line\n"
                    "  -iNAME VALUE  set the variable NAME to VALUE\n"
                    "  -kKEY         encipher the files that follow with KEY (CRYPT mode)\n"
                    "  -r            restricted mode: no file writes, no programs\n"
                    "  -sTEXT        search for TEXT once started\n"
                    "  @FILE         run FILE as a command file (.cmd is added without a dot)\n"
                    "  FILE:LINE[:COL] open FILE at that line and character (when FILE:LINE is\n"
                    "                not itself a file)\n"
                    "  --batch       no terminal: keys come from standard input, messages go\n"
                    "                to standard error, and the editor leaves at the end of input\n"
                    "  --help        show this text and exit\n"
                    "  --version     show the version and exit\n";

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

// A standard descriptor that is closed would be taken by the first file the
// editor opens, and its messages would be written into that file.
void fill_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int null_fd = ::open("/dev/null", O_RDWR);
        if (null_fd >= 0 && null_fd != fd) ::close(null_fd); // not the lowest: leave it
    }
}

// Failed writes to a standard error that has gone (a reader that quit) are
// dropped: SIGPIPE is ignored, and nothing depends on the messages arriving.
void message_to_stderr(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
}

} // namespace

int main(int argc, char** argv) {
    fill_closed_standard_descriptors();
    ::signal(SIGPIPE, SIG_IGN);
    bool batch = false;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quorvex %s\n", QUORVEX_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--batch") == 0)
            batch = true;
        else
            args.push_back(argv[i]);
    }
    args.push_back(nullptr);

    Terminal* terminal = nullptr;
    HeadlessTerminal* headless = nullptr;
    if (batch) {
        headless = new HeadlessTerminal(env_int("LINES", 24), env_int("COLUMNS", 80));
        // Keys are read as they are wanted, after start-up has taken the
        // -k key out of the arguments.
        auto input = std::make_shared<BatchInput>(0);
        headless->set_source(
            [input](std::string& out, bool wait) { return input->read(out, wait); });
        terminal = headless;
        install_emergency_handlers();
    } else {
        if (!::isatty(0) || !::isatty(1)) {
            std::fputs("quorvex: not a terminal (use --batch)\n", stderr);
            return 1;
        }
        terminal = make_posix_terminal();
        if (!terminal) {
            std::fputs("quorvex: no terminal backend is available\n", stderr);
            return 1;
        }
    }
    term = terminal;
    ed.batch_mode = batch;
    if (batch) message_listener = message_to_stderr;
    // The startup file may still turn it off through $utf8.
    set_utf8_mode(locale_names_utf8());
    int status = 1;
    if (start_editor(static_cast<int>(args.size()) - 1, args.data()) == TRUE)
        status = run_editor();
    else
        status = ed.exit_status ? ed.exit_status : 1;
    // A batch run ends here: the system takes the memory back at once,
    // where freeing a large buffer line by line would cost a walk over all
    // of it. Everything stays reachable from the editor state, so a leak
    // checker has nothing to report.
    if (!batch) {
        shutdown_editor();
        delete terminal;
    }
    return status;
}
