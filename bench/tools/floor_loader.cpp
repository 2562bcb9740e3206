// The floor for opening a file: read it in large blocks and build one line
// record per line, as the editor must, and nothing else.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// The file is read in 1 MB blocks, cut at newlines, and each line becomes a heap record in a ring
// closed by head. A line lying within one block is copied straight from it; one that crosses a
// block edge is gathered in pending first. A line's bytes follow its record in the same
// allocation.
struct Rec {
    Rec* next;
    Rec* prev;
    int size, used;
};

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    std::vector<char> block(1 << 20), pending;
    Rec head{&head, &head, 0, 0};
    long count = 0;
    // Links before head, so the ring keeps file order; in the empty ring head.prev is head itself,
    // which makes the first record head.next too.
    auto add = [&](const char* p, size_t n) {
        Rec* r = static_cast<Rec*>(std::malloc(sizeof(Rec) + n));
        std::memcpy(r + 1, p, n);
        r->size = r->used = static_cast<int>(n);
        r->next = &head;
        r->prev = head.prev;
        head.prev->next = r;
        head.prev = r;
        ++count;
    };
    ssize_t got;
    while ((got = read(fd, block.data(), block.size())) > 0) {
        const char* p = block.data();
        const char* end = p + got;
        while (p < end) {
            const char* nl =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!nl) {
                // The tail waits for the next block: "ab" here and "c\n" there give one record,
                // "abc".
                pending.insert(pending.end(), p, end);
                break;
            }
            if (!pending.empty()) {
                pending.insert(pending.end(), p, nl);
                add(pending.data(), pending.size());
                pending.clear();
            } else
                add(p, static_cast<size_t>(nl - p));
            p = nl + 1;
        }
    }
    // A last line without a newline is still pending here.
    if (!pending.empty()) add(pending.data(), pending.size());
    close(fd);
    return count > 0 ? 0 : 1;
}
