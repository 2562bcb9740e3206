// Loading a built-in language: the grammar's ABI is checked again at run
// time, the highlight query compiled once, and its predicates turned into
// data so that each match is checked without parsing them again.
#include "syntax/language.hpp"

#include <map>

#include "core/core.hpp"
#include "syntax/grammar_table.hpp"
#include "syntax/syntax.hpp"
#include "syntax/theme.hpp"

#if QUORVEX_HAVE_SYNTAX
#include <tree_sitter/api.h>

#include <cstring>
#include <future>
#include <system_error>

namespace {

std::map<std::string, std::unique_ptr<Language>> loaded;

std::vector<Predicate> predicates_of(TSQuery* query, uint32_t pattern) {
    std::vector<Predicate> result;
    uint32_t count = 0;
    const TSQueryPredicateStep* steps = ts_query_predicates_for_pattern(query, pattern, &count);
    for (uint32_t i = 0; i < count;) {
        // One predicate: its name, its arguments, then a Done step.
        uint32_t end = i;
        while (end < count && steps[end].type != TSQueryPredicateStepTypeDone) ++end;
        if (steps[i].type == TSQueryPredicateStepTypeString && end - i >= 3 &&
            steps[i + 1].type == TSQueryPredicateStepTypeCapture) {
            uint32_t len;
            std::string op = ts_query_string_value_for_id(query, steps[i].value_id, &len);
            Predicate p;
            p.capture = steps[i + 1].value_id;
            if (!op.empty() && op[0] == '#') op.erase(0, 1);
            if (op.rfind("not-", 0) == 0) {
                p.negate = true;
                op.erase(0, 4);
            }
            std::vector<std::string> strings;
            for (uint32_t k = i + 2; k < end; ++k) {
                if (steps[k].type == TSQueryPredicateStepTypeCapture)
                    p.other_capture = static_cast<int>(steps[k].value_id);
                else
                    strings.emplace_back(
                        ts_query_string_value_for_id(query, steps[k].value_id, &len));
            }
            bool known = true;
            if (op == "eq?") {
                p.kind = Predicate::eq;
                p.values = strings;
            } else if (op == "any-of?") {
                p.kind = Predicate::any_of;
                p.values = strings;
            } else if (op == "match?" || op == "lua-match?") {
                p.kind = Predicate::match;
                try {
                    if (!strings.empty()) p.regex = std::make_shared<std::regex>(strings[0]);
                } catch (const std::regex_error&) {
                    p.regex = nullptr;
                }
            } else {
                known = false; // #is?, #set! and the like say nothing about colours
            }
            if (known) result.push_back(std::move(p));
        }
        i = end + 1;
    }
    return result;
}

// Compiling a query takes milliseconds (C: about 10 ms); it touches nothing
// but the grammar and the query text, so it can run beside the reading of
// the file. The colours are looked up later, in the editor's thread.
std::unique_ptr<Language> load(const GrammarEntry& entry) {
    auto lang = std::make_unique<Language>();
    lang->name = entry.name;
    lang->grammar = entry.language();
    uint32_t abi = ts_language_abi_version(lang->grammar);
    if (abi < TREE_SITTER_MIN_COMPATIBLE_LANGUAGE_VERSION || abi > TREE_SITTER_LANGUAGE_VERSION)
        return nullptr;
    uint32_t error_offset = 0;
    TSQueryError error = TSQueryErrorNone;
    lang->query =
        ts_query_new(lang->grammar, entry.query, static_cast<uint32_t>(std::strlen(entry.query)),
                     &error_offset, &error);
    if (!lang->query) return nullptr;
    uint32_t patterns = ts_query_pattern_count(lang->query);
    lang->predicates.resize(patterns);
    for (uint32_t i = 0; i < patterns; ++i) lang->predicates[i] = predicates_of(lang->query, i);
    return lang;
}

std::map<std::string, std::future<std::unique_ptr<Language>>> preparing;

const GrammarEntry* entry_for(const std::string& type) {
    for (const GrammarEntry* g = built_in_grammars; g->name; ++g)
        if (type == g->name) return g;
    return nullptr;
}

} // namespace

Language::~Language() {
    if (query) ts_query_delete(query);
}

void refresh_capture_colours(const Language* lang) {
    auto* l = const_cast<Language*>(lang);
    if (l->theme == theme_generation()) return;
    uint32_t captures = ts_query_capture_count(l->query);
    l->capture_colours.assign(captures, NO_SYNTAX_COLOUR);
    for (uint32_t i = 0; i < captures; ++i) {
        uint32_t len;
        l->capture_colours[i] = theme_colour(ts_query_capture_name_for_id(l->query, i, &len));
    }
    l->theme = theme_generation();
}

void prepare_language(const std::string& type) {
    if (loaded.count(type) || preparing.count(type)) return;
    const GrammarEntry* g = entry_for(type);
    if (!g) return;
    BlockedSignals quiet; // a fault handler must run on the editor's own thread
    try {
        preparing[type] = std::async(std::launch::async, [g] { return load(*g); });
    } catch (const std::system_error&) {
        preparing.erase(type); // no thread: language_for loads it when needed
    }
}

const Language* language_for(const std::string& type) {
    if (!entry_for(type)) return nullptr;
    auto it = loaded.find(type);
    if (it != loaded.end()) return it->second.get();
    std::unique_ptr<Language> lang;
    if (auto p = preparing.find(type); p != preparing.end()) {
        lang = p->second.get();
        preparing.erase(p);
    } else if (const GrammarEntry* g = entry_for(type)) {
        lang = load(*g);
    } else {
        return nullptr;
    }
    if (lang) refresh_capture_colours(lang.get());
    auto& slot = loaded[type];
    slot = std::move(lang);
    return slot.get();
}

#else

Language::~Language() = default;

const Language* language_for(const std::string&) {
    return nullptr;
}
void prepare_language(const std::string&) {}
void refresh_capture_colours(const Language*) {}

#endif
