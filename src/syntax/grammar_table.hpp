// The languages built into the editor: written at configure time from the
// grammars that were fetched (cmake/syntax.cmake). The table ends with a row
// whose name is nullptr; it is only that row when no grammar was built.
#pragma once

struct TSLanguage;

struct GrammarEntry {
    const char* name;                // the file type, as $filetype names it
    const TSLanguage* (*language)(); // the grammar's entry point
    const char* query;               // its highlight query, ours last
};

extern const GrammarEntry grammar_table[];
// The table the editor looks languages up in: grammar_table, or in tests an
// empty table, which makes the editor behave as one built without grammars.
extern const GrammarEntry* built_in_grammars;
