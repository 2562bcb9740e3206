// Abbreviations: one global table, sorted by name, shared by all buffers,
// and the typing hooks that expand a word as soon as it is typed.
#pragma once
#include <string>
#include <vector>

void save_typed_char(int c); // a word character was typed (ABBREV mode)
void expand_typed_word();    // expands the typed word when it is an abbreviation
bool typed_word_is_abbrev(); // for $abquick
void init_abbrevs();
// The expansion of a defined abbreviation, or "" (&abbrev).
std::string abbrev_expansion(const std::string& name);

inline constexpr size_t NABBREV_NAME = 32; // longer names are cut

// Defines or redefines name (cut to 32 characters); FALSE when memory ran out.
int set_abbrev(const std::string& name, const std::string& value);
// The value of name, or nullptr when it is not defined.
const std::string* find_abbrev(const std::string& name);
int remove_abbrev(const std::string& name); // TRUE when it was defined
void clear_abbrevs();

struct Abbreviation {
    std::string name;
    std::string value;
};
// The table in ascending name order.
const std::vector<Abbreviation>& abbrev_table();

int add_abbrev(int f, int n);
int delete_abbrev(int f, int n);
int kill_abbrevs(int f, int n);
int describe_abbrevs(int f, int n);
int insert_abbrevs(int f, int n);
int define_abbrevs(int f, int n);
