// The search for a file along HOME, the current directory, PATH and the
// installed data directories, and the check of whether a file found there
// may be run: the shell commands look for programs with it, the macro
// language for command files and the help command for its help file.
#include "files/search_path.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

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
