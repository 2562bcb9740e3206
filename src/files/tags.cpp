// Tags: jump from a word to its definition through the sorted "tags" index
// (the format ctags writes) that lies beside the edited file. Each tags file
// is opened once, indexed by the first character of its words, and kept
// open for the rest of the session; one return position allows going back.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/files.hpp"
#include "input/input.hpp"
#include "search/search.hpp"

namespace {

constexpr size_t NTAGWORD = 29;    // longest word looked up
// Longer text is cut to this length in plain_tag_pattern; the search then looks for the first 64
// characters alone.
constexpr size_t NTAGPATTERN = 64; // longest defining-line text searched for
constexpr int NSLOTS = 53;         // '_', 'A'-'Z', 'a'-'z'

struct TagsFile {
    std::string directory; // ends with '/'
    FILE* file = nullptr;
    std::string word;
    std::string return_file; // empty: nothing to go back to
    bool indexed = false;
    // Where in the file the run of words with each first character starts, numbered by slot_of; -1
    // means no word starts with it.
    long offsets[NSLOTS];

    TagsFile() {
        for (long& o : offsets) o = -1;
    }
    ~TagsFile() {
        if (file) std::fclose(file);
    }
};

struct TagState {
    std::vector<std::unique_ptr<TagsFile>> files; // newest first
    // Borrowed from `files`. The records sit behind unique_ptr, so the pointer stays good when an
    // insertion shifts the vector.
    TagsFile* current = nullptr;
    // Set by look_up_tag and read by back_from_tag_word to choose between swapping point with the
    // mark and switching files.
    bool same_file = false;
    bool last_tag_succeeded = false;
};
TagState tags;
StateReset reset_tags([] { tags = TagState{}; });

Window* cw() {
    return ed.current_window;
}

// Maps '_' to 0, 'A' (65) to 1, 'Z' to 26, 'a' (97) to 27 and 'z' (122) to 52, which fills the
// NSLOTS entries exactly. Any other character gives -1, which callers must test before using it as
// an index.
int slot_of(int c) {
    if (c == '_') return 0;
    if (c >= 'A' && c <= 'Z') return c - 64;
    if (c >= 'a' && c <= 'z') return c - 70;
    return -1;
}

// One line of the tags file without its line end; false at the end.
bool read_tags_line(FILE* f, std::string& line) {
    line.clear();
    // An int, so that a byte of 0xFF is not taken for EOF.
    int c;
    while ((c = std::getc(f)) != EOF && c != '\n') line += static_cast<char>(c);
    // A last line without a line end is still handed out; only the call after it reports the end.
    if (c == EOF && line.empty()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Makes the record for the current file's directory current, opening its index on first use. On
// failure tags.current keeps its earlier value.
bool find_tags_file() {
    const std::string& name = ed.current_buffer->file_name;
    size_t slash = name.rfind('/');
    std::string dir = slash == std::string::npos ? "." : name.substr(0, slash);
    if (dir.size() + 1 < NFILEN) dir += '/';
    for (auto& t : tags.files) {
        if (t->directory == dir) {
            tags.current = t.get();
            return true;
        }
    }
    FILE* f = std::fopen((dir + "tags").c_str(), "r");
    if (!f) return false;
    std::unique_ptr<TagsFile> t;
    try {
        t = std::make_unique<TagsFile>();
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        message_write("[OUT OF MEMORY]");
        return false;
    }
    t->file = f; // the record closes it from here on
    try {
        t->directory = dir;
        t->return_file = name;
        // With the room reserved here, the insertion below has nothing to allocate and so cannot
        // throw.
        tags.files.reserve(tags.files.size() + 1);
    } catch (const std::bad_alloc&) {
        message_write("[OUT OF MEMORY]");
        return false;
    }
    tags.files.insert(tags.files.begin(), std::move(t));
    tags.current = tags.files.front().get();
    return true;
}

void index_tags_file(TagsFile& t) {
    message_write("[Indexing 'tags' file, please wait...]");
    std::string line;
    int previous = -1;
    for (;;) {
        // Taken before the line is read, so that it is the offset of the line's first byte.
        long offset = std::ftell(t.file);
        if (!read_tags_line(t.file, line)) break;
        int slot = line.empty() ? -1 : slot_of(static_cast<unsigned char>(line[0]));
        // Only a change of slot is recorded. With the lines "Alpha", "Apple", "beta" the slots are
        // 1, 1, 27, so offsets[1] becomes 0 and offsets[27] becomes 12. This relies on the file
        // being sorted.
        if (slot != previous && slot >= 0) t.offsets[slot] = offset;
        previous = slot;
    }
    std::clearerr(t.file);
    t.indexed = true;
}

// The tag line's address as the plain text of the defining line: the
// delimiters, the anchors and the escapes taken off. Anything after the
// closing delimiter (ctags' ;" extension fields) is ignored.
std::string plain_tag_pattern(const std::string& address) {
    std::string out;
    if (address.empty()) return out;
    const char delim = address[0];
    size_t i = 1;
    if (i < address.size() && address[i] == '^') ++i;
    for (; i < address.size(); ++i) {
        char c = address[i];
        // An escaped character is taken literally, so an escaped delimiter does not end the
        // pattern.
        if (c == '\\' && i + 1 < address.size()) {
            ++i;
            if (address[i] == '\\')
                out += '\\';
            else
                out += address[i];
            continue;
        }
        if (c == delim) break;
        out += c;
    }
    // i is short of the end only if the closing delimiter was met; only then is a final '$' the
    // anchor. The address /^a\/b$/;" gives a/b$ in the loop and a/b here.
    if (!out.empty() && out.back() == '$' && i < address.size()) out.pop_back();
    if (out.size() > NTAGPATTERN) out.resize(NTAGPATTERN);
    return out;
}

// A line-number address ("42" or "42;\"...").
long line_address(const std::string& address) {
    size_t i = 0;
    while (i < address.size() && address[i] >= '0' && address[i] <= '9') ++i;
    // Returns 0 for what is not a line number, and the caller then treats the address as a
    // pattern: "42;..." gives 42, "42abc" gives 0.
    if (i == 0 || (i < address.size() && address[i] != ';')) return 0;
    return std::atol(address.c_str());
}

// Splits word, file and address at runs of blanks. The address is the whole rest of the line,
// since a pattern may itself contain blanks.
void split_fields(const std::string& line, std::string& file, std::string& address) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    while (i < line.size() && !blank(line[i])) ++i;
    while (i < line.size() && blank(line[i])) ++i;
    size_t f = i;
    while (i < line.size() && !blank(line[i])) ++i;
    file = line.substr(f, i - f);
    while (i < line.size() && blank(line[i])) ++i;
    address = line.substr(i);
}

// Being an exchange, a second call undoes the first. Without a mark nothing moves.
void swap_point_and_mark() {
    Window* wp = cw();
    if (!wp->marks[0].line) return;
    std::swap(wp->dot.line, wp->marks[0].line);
    std::swap(wp->dot.offset, wp->marks[0].offset);
    wp->flags |= UPD_MOVE;
}

// Overwrites the shared search pattern. The skip tables are derived from it and must be rebuilt
// before the scan.
int search_forward_once(const std::string& text) {
    search.pattern = text;
    build_skip_tables();
    return scan_for_match(search.plain_forward, FORWARD, false, 1);
}

// Reads on from the tags file's position to the next entry for the word.
bool next_entry(TagsFile& t, std::string& entry) {
    const std::string& w = t.word;
    while (read_tags_line(t.file, entry)) {
        // Compares only the first w.size() characters. A smaller entry lies before the word and is
        // skipped; a greater one means the sorted file has passed it.
        int order = entry.compare(0, w.size(), w);
        if (order < 0) continue;
        if (order > 0) break;
        // The tab proves the whole word matched. Looking for "main", a line "mainloop" ends the
        // search, because a tab sorts before word characters and "main" entries would have come
        // first. On success the file stays positioned behind the entry, where a retag reads on.
        if (entry.size() > w.size() && entry[w.size()] == '\t') return true;
        break;
    }
    std::clearerr(t.file);
    return false;
}

// Finds the defining line in the buffer now current, with the search modes
// and pattern of the lookup; the caller restores them.
int find_definition(const std::string& address) {
    Buffer* bp = ed.current_buffer;
    set_point({bp->first_line(), 0});
    // Steps n - 1 lines down from the first, stopping at the last line if the number is too large.
    if (long n = line_address(address)) {
        Line* lp = bp->first_line();
        while (--n > 0 && lp->next() != bp->header_line) lp = lp->next();
        set_point({lp, 0});
        return TRUE;
    }
    bp->modes = (bp->modes | MD_EXACT) & ~MD_MAGIC;
    clear_magic_pattern();
    clear_replacement();
    return search_forward_once(plain_tag_pattern(address));
}

// Takes the next entry for t.word from the tags file's current position, so tag_word must seek
// first while re_tag_word just carries on. The user's search pattern and the searched buffer's
// modes are put back on success and failure alike.
int look_up_tag(const char* not_found, bool retag) {
    TagsFile& t = *tags.current;
    message_write("[Tagging '%s'...]", t.word.c_str());
    std::string entry;
    if (!next_entry(t, entry)) {
        message_write(not_found, t.word.c_str());
        return FALSE;
    }
    const std::string saved_pattern = search.pattern;
    std::string file, address;
    split_fields(entry, file, address);
    // ctags names files relative to the directory of the tags file.
    if (t.directory != "./" && !file.empty() && file[0] != '/') file = t.directory + file;

    // Must be settled before find_file_buffer, which may change the current buffer.
    tags.same_file = file == ed.current_buffer->file_name;
    int result = FALSE;
    Buffer* searched = nullptr;
    uint32_t saved_modes = 0;
    if (tags.same_file || find_file_buffer(file, true) == TRUE) {
        // A retag leaves the mark alone, so going back still leads to where the first jump began.
        if (tags.same_file && !retag) {
            cw()->marks[0] = cw()->dot;
        }
        searched = ed.current_buffer;
        saved_modes = searched->modes;
        result = find_definition(address);
        // After a pattern address has found the line, a second search goes on to the word itself;
        // both must succeed. A line number needs no such step.
        if (result == TRUE && !line_address(address)) result = search_forward_once(t.word);
        if (result != TRUE) {
            if (tags.same_file && !retag)
                swap_point_and_mark();
            else
                find_file_buffer(t.return_file, true);
            message_write("[Failed to tag '%s']", t.word.c_str());
            result = FALSE;
        }
    }
    // Goes through the saved pointer because a failed lookup may already have switched back to
    // another buffer. It is null when the file could not be brought up.
    if (searched) searched->modes = saved_modes;
    search.pattern = saved_pattern;
    build_skip_tables();
    return result;
}

} // namespace

int tag_word(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    Window* wp = cw();
    Line* lp = wp->dot.line;
    const int32_t off = wp->dot.offset;
    if (!find_tags_file()) {
        message_write("[Sorry, can't find any 'tags']");
        return FALSE;
    }
    TagsFile& t = *tags.current;
    auto word_at = [&](int32_t o) {
        return o < lp->used() && is_word_char(static_cast<unsigned char>(lp->text()[o]));
    };
    // At the end of a line, on the header line or on a character outside words there is nothing to
    // pick up, so the user is asked.
    if (lp != ed.current_buffer->header_line && word_at(off)) {
        int32_t s = off;
        while (s > 0 && word_at(s - 1)) --s;
        t.word.clear();
        while (word_at(s) && t.word.size() < NTAGWORD) t.word += lp->text()[s++];
    } else {
        std::string answer;
        if (prompt_line("Word to tag: ", answer, NTAGWORD + 1) != TRUE) return FALSE;
        t.word = answer;
    }
    if (!t.indexed) index_tags_file(t);
    int slot = t.word.empty() ? -1 : slot_of(static_cast<unsigned char>(t.word[0]));
    if (slot < 0 || t.offsets[slot] < 0) {
        message_write("[No tag entry for '%s' found]", t.word.c_str());
        return FALSE;
    }
    // Starts at the first entry with the word's initial; next_entry reads forward from there.
    std::fseek(t.file, t.offsets[slot], SEEK_SET);
    t.return_file = ed.current_buffer->file_name;
    int result = look_up_tag("[No tag entry for '%s' found]", false);
    tags.last_tag_succeeded = result == TRUE;
    return result;
}

int re_tag_word(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    // Needs a successful tag_word and a return file, which back_from_tag_word clears, so no retag
    // follows a return.
    if (!tags.current || tags.current->return_file.empty() || !tags.last_tag_succeeded)
        return FALSE;
    return look_up_tag("[No additional tag entry for '%s' found]", true);
}

int back_from_tag_word(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    if (!tags.current || tags.current->return_file.empty()) return TRUE;
    if (tags.same_file)
        swap_point_and_mark();
    else
        find_file_buffer(tags.current->return_file, true);
    // Uses up the one return position: a second call does nothing and still reports TRUE.
    tags.current->return_file.clear();
    return TRUE;
}
