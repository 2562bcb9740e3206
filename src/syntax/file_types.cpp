// Which language a buffer holds: from the last part of its file name (an
// extension, or a whole name such as Makefile), else from a "#!" first line.
#include <algorithm>
#include <cstring>

#include "syntax/grammar_table.hpp"
#include "syntax/syntax.hpp"

namespace {

struct NameRule {
    const char* name; // ".ext" matches an extension, anything else the whole name
    const char* type;
};

// Names are compared exactly: file names keep their case.
const NameRule name_rules[] = {
    {".c", "c"},
    {".h", "c"},
    {".cc", "cpp"},
    {".cpp", "cpp"},
    {".cxx", "cpp"},
    {".c++", "cpp"},
    {".hh", "cpp"},
    {".hpp", "cpp"},
    {".hxx", "cpp"},
    {".h++", "cpp"},
    {".ipp", "cpp"},
    {".tpp", "cpp"},
    {".inl", "cpp"},
    {".py", "python"},
    {".pyw", "python"},
    {".pyi", "python"},
    {".js", "javascript"},
    {".mjs", "javascript"},
    {".cjs", "javascript"},
    {".jsx", "javascript"},
    {".json", "json"},
    {".sh", "bash"},
    {".bash", "bash"},
    {".ksh", "bash"},
    {".bashrc", "bash"},
    {".bash_profile", "bash"},
    {".bash_logout", "bash"},
    {".profile", "bash"},
    {"Makefile", "make"},
    {"makefile", "make"},
    {"GNUmakefile", "make"},
    {".mk", "make"},
    {".mak", "make"},
    {".rs", "rust"},
    {".go", "go"},
    {".yml", "yaml"},
    {".yaml", "yaml"},
    {".md", "markdown"},
    {".markdown", "markdown"},
};

// Interpreters named on a "#!" line.
const NameRule interpreter_rules[] = {
    {"sh", "bash"},       {"bash", "bash"},       {"dash", "bash"}, {"ksh", "bash"},
    {"python", "python"}, {"node", "javascript"}, {"make", "make"},
};

const char* const all_types[] = {"bash", "c",        "cpp",    "go",   "javascript", "json",
                                 "make", "markdown", "python", "rust", "yaml"};

std::string last_part(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string from_name(const std::string& file_name) {
    const std::string base = last_part(file_name);
    for (const NameRule& r : name_rules)
        if (r.name[0] != '.' && base == r.name) return r.type;
    // A name that is only its extension (".bashrc") counts as one too.
    for (size_t dot = base.find('.'); dot != std::string::npos; dot = base.find('.', dot + 1)) {
        const std::string ext = base.substr(dot);
        for (const NameRule& r : name_rules)
            if (r.name[0] == '.' && ext == r.name) return r.type;
    }
    return "";
}

// "#!/usr/bin/env -S python3 -u" names python; "#!/bin/sh" names sh.
std::string from_interpreter(const std::string& line) {
    if (line.compare(0, 2, "#!") != 0) return "";
    size_t i = 2;
    auto word = [&]() {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        return line.substr(start, i - start);
    };
    std::string program = last_part(word());
    if (program == "env") do
            program = last_part(word());
        while (!program.empty() && program[0] == '-');
    // python3, python3.11: the digits and dots of a version go.
    while (!program.empty() &&
           (std::isdigit(static_cast<unsigned char>(program.back())) || program.back() == '.'))
        program.pop_back();
    for (const NameRule& r : interpreter_rules)
        if (program == r.name) return r.type;
    return "";
}

} // namespace

std::string detect_file_type(const std::string& file_name, const std::string& first_line) {
    std::string type = from_name(file_name);
    return type.empty() ? from_interpreter(first_line) : type;
}

bool known_file_type(const std::string& name) {
    return std::any_of(std::begin(all_types), std::end(all_types),
                       [&](const char* t) { return name == t; });
}

const GrammarEntry* built_in_grammars = grammar_table;

bool grammar_built_in(const std::string& name) {
    for (const GrammarEntry* g = built_in_grammars; g->name; ++g)
        if (name == g->name) return true;
    return false;
}
