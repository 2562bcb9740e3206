// A built-in language: its grammar, its compiled highlight query with the
// colour of each capture, and the text predicates of each pattern.
#pragma once
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <vector>

struct TSLanguage;
struct TSQuery;

struct Predicate {
    enum Kind { eq, match, any_of } kind = eq;
    bool negate = false;
    uint32_t capture = 0;
    int other_capture = -1;            // #eq? against another capture
    std::vector<std::string> values;   // #eq? / #any-of? texts
    std::shared_ptr<std::regex> regex; // #match?; nullptr: never matches
};

struct Language {
    Language() = default;
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;
    ~Language();
    std::string name;
    const TSLanguage* grammar = nullptr;
    TSQuery* query = nullptr;                       // nullptr: the query did not compile
    std::vector<uint8_t> capture_colours;           // by capture id
    uint64_t theme = 0;                             // theme generation of capture_colours
    std::vector<std::vector<Predicate>> predicates; // by pattern
};

// The language of a file type, loading it on first use; nullptr when it is
// not built in or its grammar or query cannot be used.
const Language* language_for(const std::string& type);
// Starts loading the language of a file type in the background.
void prepare_language(const std::string& type);
void refresh_capture_colours(const Language* lang);
