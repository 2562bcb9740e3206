// The theme: which colour each kind of capture gets. The default uses only
// colours that read well on dark and light backgrounds alike (no yellow,
// white, black or grey text) and sets the foreground alone, so that the
// terminal's own background stays.
#include "syntax/theme.hpp"

#include <map>
#include <sstream>

#include "core/core.hpp"
#include "syntax/syntax.hpp"

namespace {

const std::map<std::string, int> default_theme = {
    {"comment", 6}, // CYAN
    {"string", 2},  // GREEN
    {"character", 2},
    {"escape", 2},
    {"keyword", 5}, // MAGENTA
    {"conditional", 5},
    {"repeat", 5},
    {"include", 5},
    {"exception", 5},
    {"preproc", 13}, // LMAGENTA
    {"keyword.directive", 13},
    {"type", 12}, // LBLUE
    {"constructor", 12},
    {"number", 1}, // RED
    {"constant", 1},
    {"boolean", 1},
    {"float", 1},
    {"text.title", 5},
    {"markup.heading", 5},
    {"text.literal", 2},
    {"markup.raw", 2},
    {"text.uri", 6},
    {"markup.link", 6},
};

std::map<std::string, int> theme = default_theme;
uint64_t generation = 1;
StateReset reset_theme([] {
    theme = default_theme;
    ++generation;
});

} // namespace

uint8_t theme_colour(const std::string& capture) {
    std::string name = capture;
    for (;;) {
        auto it = theme.find(name);
        if (it != theme.end()) return static_cast<uint8_t>(it->second);
        size_t dot = name.rfind('.');
        if (dot == std::string::npos) return NO_SYNTAX_COLOUR;
        name.erase(dot);
    }
}

uint64_t theme_generation() {
    return generation;
}

std::string syntax_theme_text() {
    std::string text;
    for (const auto& [name, colour] : theme) {
        if (!text.empty()) text += ' ';
        text += name + "=" + color_name(colour);
    }
    return text;
}

// "comment=LGREEN keyword=BLUE function=LBLUE string=DEFAULT": DEFAULT takes a
// class out of the theme (its text keeps the window's colour). Nothing is
// changed when a pair is malformed.
int set_syntax_theme(const std::string& text) {
    std::map<std::string, int> next = theme;
    if (text.find_first_not_of(" \t") == std::string::npos) next = default_theme;
    std::istringstream words(text);
    std::string pair;
    while (words >> pair) {
        size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) return FALSE;
        std::string name = pair.substr(0, eq), value = pair.substr(eq + 1);
        if (value == "DEFAULT") {
            next.erase(name);
            continue;
        }
        int colour = color_index(value);
        if (colour < 0) return FALSE;
        next[name] = colour;
    }
    theme = std::move(next);
    ++generation;
    mark_all_windows(UPD_HARD);
    return TRUE;
}
