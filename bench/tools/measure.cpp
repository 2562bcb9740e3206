// Runs a command and prints its wall time in seconds and peak resident set
// size in kilobytes: "measure [-i input] [-o output] -- command args...".
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

// The command runs in a forked child with its standard streams redirected, while the parent waits
// and prints seconds, peak memory and exit status on one line. The time includes the fork and the
// exec. The command's error output is dropped, so a failed exec shows only as status 127.
int main(int argc, char** argv) {
    const char* input = "/dev/null";
    const char* output = "/dev/null";
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!std::strcmp(argv[i], "-i") && i + 1 < argc)
            input = argv[++i];
        else if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            output = argv[++i];
    }
    // Also catches a missing "--", where i has reached argc.
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: measure [-i input] [-o output] -- command ...\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(input, O_RDONLY), out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("/dev/null", O_WRONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvp(argv[i + 1], argv + i + 1);
        // Unlike exit, this leaves the stdio buffers copied from the parent unflushed.
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this child.
    wait4(pid, &status, 0, &usage);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A command ended by a signal prints 128, whichever signal it was.
    std::printf("%.4f %ld %d\n", seconds, usage.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}
