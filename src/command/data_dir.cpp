// Data files are looked for beside the program first, so that an installed
// tree works wherever it was installed, then in the configured prefix and
// the usual system places.
#include "command/data_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#ifndef QUORVEX_DATA_DIR
#define QUORVEX_DATA_DIR "/usr/local/share/quorvex"
#endif

namespace {

std::string program_directory() {
    std::vector<char> path(4096);
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return "";
    std::string exe(path.data(), static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash);
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string find_data_file(const std::string& name) {
    std::vector<std::string> dirs;
    std::string bin = program_directory();
    if (!bin.empty()) {
        dirs.push_back(bin + "/../share/quorvex/"); // an installed tree
        dirs.push_back(bin + "/share/quorvex/");    // the build tree
    }
    dirs.push_back(QUORVEX_DATA_DIR "/");
    dirs.push_back("/usr/local/share/quorvex/");
    dirs.push_back("/usr/share/quorvex/");
    for (const auto& dir : dirs) {
        std::string path = dir + name;
        if (is_regular_file(path)) return path;
    }
    return "";
}
