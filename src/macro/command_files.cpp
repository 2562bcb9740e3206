// Command files: the search along HOME, the current directory, PATH and the
// installed data directories; reading a file into a hidden buffer and
// executing it; the startup file and execute-file.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/files.hpp"
#include "input/input.hpp"
#include "macro/exec_state.hpp"
#include "macro/macro.hpp"

#ifndef QUORVEX_DATA_DIR
#define QUORVEX_DATA_DIR "/usr/local/share/quorvex"
#endif

namespace {
std::string found_name; // valid until the next search

bool readable_file(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool regular = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return regular;
}

std::string joined(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string executable_data_dir() {
    char buf[PATH_MAX];
    ssize_t len = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (len <= 0) return "";
    std::string exe(buf, static_cast<size_t>(len));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return "";
    return exe.substr(0, slash) + "/../share/quorvex/";
}

std::string real_path(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads a command file into bp line by line. A CR LF pair or a lone CR or
// LF ends a line. A NUL byte never occurs in macro text: such a file is a
// program or data found by mistake and is not run.
int read_command_text(const std::string& file_name, Buffer* bp) {
    int fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        message_write("[File not found]");
        return FALSE;
    }
    std::string line;
    char buf[65536];
    bool after_cr = false;
    int status = TRUE;
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            message_write("%%File read error");
            status = FALSE;
            break;
        }
        if (got == 0) break;
        for (ssize_t k = 0; k < got && status == TRUE; ++k) {
            char c = buf[k];
            if (c == '\n' && after_cr) {
                after_cr = false;
                continue;
            }
            if (c == '\0') {
                message_write("%%Not a command file: %s", file_name.c_str());
                status = FALSE;
                break;
            }
            after_cr = c == '\r';
            if (c == '\n' || c == '\r') {
                status = buffer_append_line(bp, line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (status != TRUE) break;
    }
    if (status == TRUE && !line.empty()) status = buffer_append_line(bp, line);
    ::close(fd);
    return status;
}

int read_into_hidden_buffer(const std::string& file_name, Buffer* bp) {
    bp->file_name = file_name;
    // Reading any file into a buffer runs the read hook first. The hidden
    // buffer has no window, so the hook runs with the window's own buffer
    // current: commands it runs then never see a point that is not on the
    // current buffer.
    run_hook(hooks.readhook);
    return read_command_text(file_name, bp);
}

bool any_window_shows(Buffer* bp) {
    return bp->window_count > 0;
}

// Where the last search found its file: a file from a PATH directory is
// no more trusted than one from the current directory.
bool found_on_search_path = false;
} // namespace

std::string find_on_path(const std::string& name, bool include_home) {
    struct Candidate {
        std::string path;
        bool from_path;
    };
    std::vector<Candidate> candidates;
    if (name.find('/') != std::string::npos) {
        candidates.push_back({name, false});
    } else {
        const char* home = std::getenv("HOME");
        if (include_home && home) candidates.push_back({joined(home, name), false});
        candidates.push_back({name, false});
        if (const char* path = std::getenv("PATH")) {
            std::string list = path;
            size_t start = 0;
            for (;;) {
                size_t colon = list.find(':', start);
                std::string element =
                    list.substr(start, colon == std::string::npos ? colon : colon - start);
                candidates.push_back({joined(element, name), true});
                if (colon == std::string::npos) break;
                start = colon + 1;
            }
        }
        std::string exe_dir = executable_data_dir();
        if (!exe_dir.empty()) candidates.push_back({exe_dir + name, false});
        candidates.push_back({joined(QUORVEX_DATA_DIR, name), false});
        candidates.push_back({"/usr/local/share/quorvex/" + name, false});
        candidates.push_back({"/usr/share/quorvex/" + name, false});
        candidates.push_back({name, false});
    }
    found_on_search_path = false;
    for (const Candidate& c : candidates)
        if (readable_file(c.path)) {
            found_on_search_path = c.from_path;
            return found_name = c.path;
        }
    return "";
}

bool trusted_command_file(const std::string& path) {
    std::string dir = real_path(directory_of(path));
    std::string cwd = real_path(".");
    const char* home = std::getenv("HOME");
    const bool checked = found_on_search_path && path == found_name;
    if (!checked && (dir.empty() || dir != cwd || (home && real_path(home) == cwd))) return true;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    return st.st_uid == ::geteuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

namespace {
bool refuse_untrusted(const std::string& path) {
    if (trusted_command_file(path)) return false;
    message_write("%%Not running untrusted startup file %s", path.c_str());
    return true;
}
} // namespace

int run_startup_file(const std::string& name) {
    std::string file = name.empty() ? "vexil.rc" : name;
    if (!name.empty() && file.find('.') == std::string::npos) file += ".cmd";
    std::string path = find_on_path(file, true);
    if (path.empty()) return TRUE;
    if (refuse_untrusted(path)) return TRUE;
    return run_command_file(path);
}

int run_command_file(const std::string& file_name) {
    std::string name = buffer_name_from_file(file_name);
    size_t semicolon = name.find(';');
    if (semicolon != std::string::npos) name.resize(semicolon);
    if (name.size() > NBUFN - 1) name.resize(NBUFN - 1);
    name = make_buffer_name_unique(name);
    Buffer* bp = find_buffer(name, true, BF_INVISIBLE);
    if (!bp) return FALSE;
    bp->modes = MD_VIEW;
    int status = read_into_hidden_buffer(file_name, bp);
    if (status != TRUE) {
        ed.startup_failed = true;
        return status;
    }
    status = execute_buffer_lines(bp);
    if (status != TRUE) {
        ed.startup_failed = true;
        return status;
    }
    if (!any_window_shows(bp) && bp->exec_count == 0) kill_buffer(bp);
    return TRUE;
}

int execute_file(int, int n) {
    // It reads a file into a buffer: in restricted mode only the startup
    // file and the command line's @files run.
    if (ed.restricted_mode) return restricted_refusal();
    std::string name;
    int status = prompt_line("File to execute: ", name, NREPLY_SHORT);
    if (status != TRUE) return status;
    // NAME.cmd first: a bare NAME is too often a program on PATH.
    std::string path;
    if (name.find('.') == std::string::npos) path = find_on_path(name + ".cmd", true);
    if (path.empty()) path = find_on_path(name, true);
    if (path.empty()) {
        if (name.find('.') == std::string::npos) name += ".cmd";
        if (!macro_line_executing()) message_write("%%No such file as %s", name.c_str());
        return FALSE;
    }
    if (refuse_untrusted(path)) return FALSE;
    for (int k = 0; k < n; ++k) {
        status = run_command_file(path);
        if (status != TRUE) return status;
    }
    return TRUE;
}
