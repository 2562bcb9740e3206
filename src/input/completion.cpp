// The name prompt: buffer, command and file names with completion, the
// completion list, and the "~" and "$" expansions of file names.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/bindings.hpp"
#include "input/command_index.hpp"
#include "input/prompt.hpp"

namespace {

constexpr size_t NCOMPLETE = 128; // completion works on names shorter than this
const char* const COMPLETION_LIST = "[Completion list]";

struct NamePrompt {
    const char* prompt;
    const char* def; // nullptr when there is none
    int kind;
    size_t room; // at most this many characters
    std::string text;
    bool complete = false; // a unique completion ended the name

    void append(char c) {
        text += c;
        echo_text(std::string(1, c));
    }
    void rub_out() {
        text.pop_back();
        echo_text("\b \b");
    }
    void retype(const std::string& replacement) {
        while (!text.empty()) rub_out();
        for (char c : replacement) {
            if (text.size() >= room) break;
            append(c);
        }
    }
    void show() const {
        if (kind == CMP_COMMAND)
            message_write("%s%s", prompt, text.c_str());
        else if (def)
            message_write("%s[%s]: %s", prompt, def, text.c_str());
        else
            message_write("%s: %s", prompt, text.c_str());
    }
};

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Every entry of the typed text's directory whose name begins with the
// typed name part, with the directory part in front and a "/" behind
// directories. Names keep their case; they are sorted so that the list
// reads the same on every file system.
std::vector<std::string> file_candidates(const std::string& typed) {
    size_t slash = typed.rfind('/');
    std::string dir = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
    std::string part = typed.substr(dir.size());
    std::vector<std::string> names;
    DIR* dp = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!dp) return names;
    while (const dirent* de = ::readdir(dp)) {
        std::string name = de->d_name;
        if (name == "." || name == "..") continue;
        if (name.compare(0, part.size(), part) != 0) continue;
        names.push_back(name);
    }
    ::closedir(dp);
    std::sort(names.begin(), names.end());
    for (auto& name : names) {
        name = dir + name;
        if (is_directory(name)) name += '/';
    }
    return names;
}

std::vector<std::string> name_candidates(int kind, const std::string& typed) {
    std::vector<std::string> names;
    auto take = [&](const std::string& name) {
        if (name.compare(0, typed.size(), typed) == 0) names.push_back(name);
    };
    if (kind == CMP_BUFFER) {
        for (Buffer* bp = ed.buffer_list; bp; bp = bp->next) take(bp->name);
    } else if (kind == CMP_COMMAND) {
        for (const CommandEntry& ce : command_index) take(ce.name);
    } else {
        names = file_candidates(typed);
    }
    return names;
}

// Buffer and command names: append characters while every candidate
// agrees on the next one.
void complete_from_list(NamePrompt& np) {
    std::vector<std::string> names = name_candidates(np.kind, np.text);
    if (names.empty()) {
        term->beep();
        return;
    }
    for (;;) {
        size_t n = np.text.size();
        bool at_end = names[0].size() == n;
        char next = at_end ? '\0' : names[0][n];
        for (const auto& name : names) {
            bool ends = name.size() == n;
            if (ends != at_end || (!ends && name[n] != next)) return;
        }
        if (at_end) {
            np.complete = true;
            return;
        }
        if (n >= np.room) return;
        np.append(next);
        std::erase_if(names, [&](const std::string& s) { return s.size() <= n || s[n] != next; });
    }
}

// File names: the common prefix of every match; nothing when the matches
// part at once.
void complete_file(NamePrompt& np) {
    std::vector<std::string> names = file_candidates(np.text);
    if (names.empty()) {
        term->beep();
        return;
    }
    size_t n = np.text.size();
    std::string best = names[0];
    for (size_t i = 1; i < names.size(); ++i) {
        const std::string& name = names[i];
        auto at = [n](const std::string& s) { return n < s.size() ? s[n] : '\0'; };
        if (at(name) != at(best)) return;
        size_t k = n;
        while (k < best.size() && k < name.size() && best[k] == name[k]) ++k;
        best.resize(k);
    }
    for (size_t i = n; i < best.size() && np.text.size() < std::min(np.room, NCOMPLETE - 1); ++i)
        np.append(best[i]);
    if (names.size() == 1 && best.back() != '/' && np.text == best) np.complete = true;
}

void complete(NamePrompt& np) {
    if (np.text.empty() || np.text.size() >= NCOMPLETE) return;
    if (np.kind == CMP_FILENAME)
        complete_file(np);
    else
        complete_from_list(np);
}

int show_completion_list(NamePrompt& np) {
    Buffer* bp = find_buffer(COMPLETION_LIST, true, BF_INVISIBLE);
    if (!bp || clear_buffer(bp) != TRUE) return abort_command(FALSE, 1);
    for (const auto& name : name_candidates(np.kind, np.text)) {
        if (buffer_append_line(bp, name) != TRUE) break;
    }
    show_list_buffer(bp);
    update_display(true);
    np.show();
    return TRUE;
}

// "~/" and "~user/" stand for the home directory and its siblings, "$NAME/"
// for the value of an environment variable. FALSE when "/" is ordinary.
bool expand_file_name(NamePrompt& np) {
    const std::string& t = np.text;
    std::string replacement;
    if (!t.empty() && t[0] == '~' && std::getenv("HOME")) {
        replacement = std::getenv("HOME");
        std::string user = t.substr(1);
        if (!user.empty()) {
            while (replacement.size() > 1 && replacement.back() == '/') replacement.pop_back();
            replacement.resize(replacement.rfind('/') + 1);
            replacement += user;
        }
    } else if (t.size() >= 2 && t[0] == '$') {
        const char* value = std::getenv(t.substr(1).c_str());
        replacement = value ? value : "";
    } else {
        return false;
    }
    np.retype(replacement);
    if ((np.text.empty() || np.text.back() != '/') && np.text.size() < np.room) np.append('/');
    return true;
}

int read_name(NamePrompt& np) {
    if (np.kind == CMP_COMMAND)
        message_write("%s", np.prompt);
    else if (np.def)
        message_write("%s[%s]: ", np.prompt, np.def);
    else
        message_write("%s: ", np.prompt);
    for (;;) {
        KeyCode c = read_key();
        if (c & (K_SPEC | K_MOUSE)) continue;
        if (c == ctrl('M') || c == ctrl('J')) {
            if (np.def && np.text.empty()) np.text = np.def;
            return TRUE;
        }
        if (c == binds.abort_key) {
            abort_command(FALSE, 1);
            term->flush();
            return ABORT;
        }
        if (c == binds.quote_key && np.kind == CMP_FILENAME) {
            // File names may hold blanks and control characters: the quote
            // key takes the next key into the name as it is.
            int literal = key_to_char(read_key());
            if (literal <= 0xff && np.text.size() < np.room) np.append(static_cast<char>(literal));
        } else if (c == ctrl('H') || c == ctrl('?')) {
            if (!np.text.empty()) np.rub_out();
        } else if (c == ctrl('U')) {
            while (!np.text.empty()) np.rub_out();
        } else if (c == ' ' || c == ctrl('I') || c == binds.sterm) {
            complete(np);
            if (np.complete) return TRUE;
            show_completion_list(np);
        } else if (c == '?') {
            show_completion_list(np);
        } else if (c == '/' && np.kind == CMP_FILENAME && expand_file_name(np)) {
            // the expansion has retyped the text
        } else if (c >= '!' && c <= 0xff && np.text.size() < np.room) {
            np.append(static_cast<char>(c));
        }
        term->flush();
    }
}

} // namespace

int complete_name(const char* prompt, const char* def, int kind, int size, std::string& answer) {
    answer.clear();
    if (answering_from_macro()) {
        int status = read_macro_argument(answer);
        if (status != TRUE) return status == ABORT ? ABORT : FALSE;
        if (size > 0 && answer.size() > static_cast<size_t>(size - 1))
            answer.resize(static_cast<size_t>(size - 1));
        return answer.empty() ? FALSE : TRUE;
    }
    NamePrompt np{prompt,
                  def && *def ? def : nullptr,
                  kind,
                  size > 1 ? static_cast<size_t>(size - 1) : 0,
                  {}};
    int status = read_name(np);
    if (status != TRUE) return status;
    answer = np.text;
    return answer.empty() ? FALSE : TRUE;
}
