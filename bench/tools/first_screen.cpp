// Time from starting a program on an 80x24 pseudo terminal to the moment its
// output first holds a marker text (a line of the file shown, or the mode
// line): the wait a user sees before the first screen is complete.
//   first_screen MARKER COMMAND [ARGS...]   prints seconds
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

static double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_screen MARKER COMMAND [ARGS...]\n");
        return 2;
    }
    const std::string marker = argv[1];
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 80;
    int master = -1;
    double start = now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return 1;
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    std::string seen;
    char buf[65536];
    double found = -1;
    while (found < 0) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<size_t>(n));
        if (seen.find(marker) != std::string::npos) found = now() - start;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (found < 0) {
        std::fprintf(stderr, "first_screen: marker never shown\n");
        return 1;
    }
    std::printf("%.4f\n", found);
    return 0;
}
