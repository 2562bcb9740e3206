// Writes the benchmark corpora, the same bytes on every run:
//   make_corpus lines DIR   A: 1,000,000 lines of about 100 bytes, "needle" on about 1 in 1000
//   make_corpus single DIR  B: one 50 MB line, minified-JSON-like
//   make_corpus short DIR   C: 1,000,000 short lines (~10 MB)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Each run writes one corpus, drawing its words and numbers from this one generator state with a
// fixed seed. The number and order of draws therefore shape the output: one draw more or less
// changes the text after it, and timings on old and new corpora no longer compare.
uint64_t state = 0x9e3779b97f4a7c15ULL;
// The state must never be zero, since the shifts and xors would keep it there.
uint32_t next() { // xorshift64*: small, fast and deterministic
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<uint32_t>((state * 2685821657736338717ULL) >> 32);
}
const char* words[] = {"alpha", "beta",   "gamma",  "delta",  "stone", "river",  "quartz",
                       "lamp",  "orbit",  "x",      "forty",  "value", "return", "while",
                       "int",   "buffer", "window", "kettle", "{",     "}",      "(",
                       ")",     "=",      "+",      ";"};
// Counted from the array, so a changed word list also changes which word a draw picks.
const int nwords = sizeof words / sizeof *words;

void lines(FILE* out, long count, int width, bool needles) {
    std::string line;
    for (long i = 0; i < count; ++i) {
        line.clear();
        // Without needles the && skips the draw, so the short corpus spends its draws on words
        // only.
        bool needle = needles && next() % 1000 == 0;
        while (static_cast<int>(line.size()) < width) {
            // Clearing the flag keeps it to one needle a line. With width 100 it goes in at 51 to
            // 57 bytes, well before the loop can end.
            if (needle && line.size() > static_cast<size_t>(width / 2)) {
                line += "needle ";
                needle = false;
            }
            line += words[next() % nwords];
            line += ' ';
        }
        // The newline replaces the last space, so a line of width 100 takes 100 to 106 bytes in
        // all. back() needs a width above 0.
        line.back() = '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }
}

void single(FILE* out, long bytes) {
    long written = 1;
    std::fputc('{', out);
    while (written < bytes) {
        // The longest item, two six-letter words with 4 and 5 digits, takes 30 bytes, so n is the
        // length really stored.
        char item[64];
        int n = std::snprintf(item, sizeof item, "\"%s%u\":[%u,\"%s\"],", words[next() % nwords],
                              next() % 10000, next() % 100000, words[next() % nwords]);
        std::fwrite(item, 1, static_cast<size_t>(n), out);
        written += n;
    }
    // This last member follows the comma of the last item and closes the object.
    std::fputs("\"end\":0}", out);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::string dir = argv[2];
    std::string which = argv[1];
    std::string name = dir + (which == "lines"    ? "/A.txt"
                              : which == "single" ? "/B.json"
                                                  : "/C.txt");
    FILE* out = std::fopen(name.c_str(), "wb");
    if (!out) return 1;
    if (which == "lines")
        lines(out, 1000000, 100, true);
    else if (which == "single")
        single(out, 50L * 1000 * 1000);
    else
        lines(out, 1000000, 9, false);
    std::fclose(out);
    return 0;
}
