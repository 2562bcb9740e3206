// The keys of one command as the binding list shows them, in the order the
// list gives them: the order of the binding table, seen from outside it.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "command/command_decls.hpp"
#include "support/editor_fixture.hpp"

inline std::vector<std::string> keys_listed_for(Editor& e, const std::string& name) {
    const size_t key_column = 25;
    describe_bindings(FALSE, 1);
    std::istringstream in(e.list_text("Binding list"));
    std::vector<std::string> keys;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        bool continued = line.size() > key_column && line.find_first_not_of(' ') == key_column;
        bool named =
            line.compare(0, name.size(), name) == 0 &&
            (line.size() == name.size() || name.size() >= key_column || line[name.size()] == ' ');
        if (!named && !(inside && continued)) {
            inside = false;
            continue;
        }
        inside = true;
        if (line.size() > key_column) keys.push_back(line.substr(key_column));
    }
    return keys;
}
