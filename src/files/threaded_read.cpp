// Reading a large regular file on several threads. The file is cut into
// stretches just after a LF (always a line end, alone or after a CR), so that
// every line lies in one stretch. Each thread reads its stretch with pread()
// in pieces and carves the lines out of a chain of line blocks of its own:
// the kernel supplies the fresh pages of the records to several threads at
// once, which is most of the time of reading. The editor's thread meanwhile
// tells the progress and listens for the abort key, then links the
// stretches in file order. A line longer than a piece may grow to, or a file
// without a LF near a cut, is left to the line-by-line reader.
#include "files/threaded_read.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/fileio.hpp"
#include "files/line_end_scan.hpp"

namespace {

constexpr long long THREADED_FROM = 4 << 20; // a smaller file is read by one thread
constexpr long long STRETCH_AT_LEAST = 2 << 20;
constexpr unsigned MOST_THREADS = 8;
constexpr size_t PIECE = 256 * 1024;       // read at a time by a thread
constexpr size_t LONGEST_PIECE = 16 << 20; // a longer line is read line by line
constexpr size_t CUT_SEARCH = 64 * 1024;   // looked through for a LF after a cut
// The editor's thread wakes this often to look at the keyboard: the terminal
// layer asks the system only every 16th look.
constexpr auto POLL = std::chrono::milliseconds(2);

enum class Ended { running, done, error, no_memory, aborted, too_long };

struct Stretch {
    off_t from = 0;
    off_t to = -1; // -1: up to the end of the file, however long it grew
    LineBlock* blocks = nullptr;
    Line* first = nullptr;
    Line* last = nullptr;
    // Lines read one after the other that do not stand side by side in a
    // block: the editor's thread links them (the table of links is its own).
    std::vector<std::pair<Line*, Line*>> joins;
    int lines = 0;
    std::atomic<long long> bytes{0}; // read so far
    Ended ended = Ended::running;
};

struct Shared {
    int fd = -1;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable finished;
    unsigned running = 0;
};

// One thread's read: a piece of the stretch, of which [start, have) is not
// cut into lines yet.
struct Reader {
    Stretch& stretch;
    int fd;
    off_t at;
    char* piece = nullptr;
    size_t capacity = 0, have = 0, start = 0;
    bool at_end = false;
    LineEndScan line_ends{};
};

bool add_line(Stretch& st, const char* text, size_t n, LineEnd end) {
    auto used = static_cast<int32_t>(n);
    Line* lp;
    if (line_fits_block(used)) {
        lp = carve_line_in(st.blocks, used);
    } else {
        void* storage = std::malloc(HEAP_LINE_HEAD + n);
        lp = storage ? heap_line_in(storage, used, used) : nullptr;
    }
    if (!lp) return false;
    std::memcpy(lp->text(), text, n);
    lp->set_end(end);
    if (!st.last) {
        st.first = lp;
    } else if (!lines_adjoin(st.last, lp)) {
        try {
            st.joins.emplace_back(st.last, lp);
        } catch (const std::bad_alloc&) {
            if (!lp->carved()) std::free(heap_line_storage(lp)); // not in the chain
            return false;
        }
    }
    st.last = lp;
    ++st.lines;
    return true;
}

// Cuts the whole lines out of what was read; a line whose end has not come
// in yet stays.
bool cut_lines(Reader& r) {
    for (;;) {
        size_t stop = r.line_ends.next(r.piece, r.start, r.have);
        if (stop == r.have) return true;
        LineEnd end = LE_LF;
        size_t after = stop + 1;
        if (r.piece[stop] == '\r') {
            // CR LF and a lone CR are told apart by the byte after the CR.
            if (after == r.have && !r.at_end) return true;
            end = LE_CR;
            if (after < r.have && r.piece[after] == '\n') {
                end = LE_CRLF;
                ++after;
            }
        }
        if (!add_line(r.stretch, r.piece + r.start, stop - r.start, end)) return false;
        r.start = after;
    }
}

// Reads more of the stretch behind the part of a line still in the piece.
Ended fill(Reader& r) {
    if (r.start > 0) {
        std::memmove(r.piece, r.piece + r.start, r.have - r.start);
        r.have -= r.start;
        r.start = 0;
    }
    if (r.have == r.capacity) {
        if (r.capacity >= LONGEST_PIECE) return Ended::too_long;
        auto* grown = static_cast<char*>(std::realloc(r.piece, r.capacity * 2));
        if (!grown) return Ended::no_memory;
        r.piece = grown;
        r.capacity *= 2;
    }
    size_t want = r.capacity - r.have;
    if (r.stretch.to >= 0) want = std::min(want, static_cast<size_t>(r.stretch.to - r.at));
    ssize_t got = 0;
    if (want > 0) {
        do got = ::pread(r.fd, r.piece + r.have, want, r.at);
        while (got < 0 && errno == EINTR);
    }
    if (got < 0) return Ended::error;
    if (got == 0) r.at_end = true;
    r.have += static_cast<size_t>(got);
    r.at += got;
    r.stretch.bytes.store(r.at - r.stretch.from, std::memory_order_relaxed);
    r.line_ends.forget();
    return Ended::running;
}

Ended read_lines_of(Reader& r, const Shared& shared) {
    r.capacity = PIECE;
    r.piece = static_cast<char*>(std::malloc(r.capacity));
    if (!r.piece) return Ended::no_memory;
    for (;;) {
        if (shared.stop.load(std::memory_order_relaxed)) return Ended::aborted;
        if (Ended ended = fill(r); ended != Ended::running) return ended;
        if (!cut_lines(r)) return Ended::no_memory;
        if (!r.at_end) continue;
        // The last line of the file may have no line end.
        if (r.start < r.have && !add_line(r.stretch, r.piece + r.start, r.have - r.start, LE_NONE))
            return Ended::no_memory;
        return Ended::done;
    }
}

void read_stretch(Stretch& st, Shared& shared) {
    Reader reader{st, shared.fd, st.from};
    Ended ended = read_lines_of(reader, shared);
    std::free(reader.piece);
    st.ended = ended;
    {
        std::lock_guard<std::mutex> hold(shared.lock);
        --shared.running;
    }
    shared.finished.notify_one();
}

// Where the first line at or after `near` starts: just after the first LF
// from near - 1 on; -1 when there is none close by.
off_t line_start_near(int fd, off_t near) {
    std::vector<char> look(CUT_SEARCH);
    ssize_t got = ::pread(fd, look.data(), look.size(), near - 1);
    if (got <= 0) return -1;
    const void* lf = std::memchr(look.data(), '\n', static_cast<size_t>(got));
    return lf ? near + (static_cast<const char*>(lf) - look.data()) : -1;
}

// The stretches' starts, the first at 0; a single one when the file does not
// gain by threads.
std::vector<off_t> plan_cuts(int fd, long long size) {
    std::vector<off_t> cuts{0};
    if (size < THREADED_FROM) return cuts;
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    auto count =
        static_cast<unsigned>(std::min<long long>({MOST_THREADS, cores, size / STRETCH_AT_LEAST}));
    for (unsigned i = 1; i < count; ++i) {
        off_t cut = line_start_near(fd, static_cast<off_t>(size * i / count));
        if (cut > cuts.back() && cut < size) cuts.push_back(cut);
    }
    return cuts;
}

// Links what the stretch's thread could not: its lines then form a chain
// from first to last.
void link_joins(Stretch& st) {
    for (auto [before, after] : st.joins) {
        before->set_next(after);
        after->set_prev(before);
    }
    st.joins.clear();
}

void free_stretch(Stretch& st) {
    link_joins(st);
    for (Line* lp = st.first; lp;) {
        Line* next = lp == st.last ? nullptr : lp->next();
        line_release(lp);
        lp = next;
    }
    st.first = st.last = nullptr;
    free_line_blocks(st.blocks);
}

// Waits for the threads, telling the progress and listening for the abort
// key meanwhile; true when the abort key stopped them.
bool wait_for_threads(Shared& shared, const std::vector<std::unique_ptr<Stretch>>& stretches) {
    bool aborted = false;
    std::unique_lock<std::mutex> hold(shared.lock);
    while (shared.running > 0) {
        shared.finished.wait_for(hold, POLL);
        if (aborted) continue;
        hold.unlock();
        long long bytes = 0;
        for (const auto& st : stretches) bytes += st->bytes.load(std::memory_order_relaxed);
        if (!file_read_goes_on(bytes)) {
            aborted = true;
            shared.stop = true;
        }
        hold.lock();
    }
    return aborted;
}

int status_of(Ended ended) {
    switch (ended) {
    case Ended::error:
        return FIO_ERROR;
    case Ended::no_memory:
        return FIO_NO_MEMORY;
    case Ended::aborted:
    case Ended::too_long:
        return FIO_ABORTED; // a long line only ends an aborted read
    default:
        return FIO_EOF;
    }
}

// Links the stretches up to the first that did not end well (its lines
// read so far included) into bp and frees the rest.
int link_stretches(Buffer* bp, std::vector<std::unique_ptr<Stretch>>& stretches, int& count) {
    int status = FIO_EOF;
    for (auto& st : stretches) {
        if (status != FIO_EOF) {
            free_stretch(*st);
            continue;
        }
        link_joins(*st);
        give_line_blocks(bp, st->blocks);
        st->blocks = nullptr;
        if (st->first) buffer_append_lines(bp, st->first, st->last);
        count += st->lines;
        status = status_of(st->ended);
    }
    if (status == FIO_ERROR) message_write("File read error");
    return status;
}

} // namespace

bool read_in_threads(Buffer* bp, int& count, int& status) {
    long long size = 0;
    Shared shared;
    shared.fd = file_shared_descriptor(size);
    if (shared.fd < 0) return false;
    std::vector<off_t> cuts = plan_cuts(shared.fd, size);
    if (cuts.size() < 2) return false;
    // The threads take less time than a look at the keyboard is apart: an
    // abort key typed ahead is heard before they start.
    if (abort_key_typed()) {
        status = FIO_ABORTED;
        return true;
    }

    std::vector<std::unique_ptr<Stretch>> stretches;
    for (size_t i = 0; i < cuts.size(); ++i) {
        stretches.push_back(std::make_unique<Stretch>());
        stretches.back()->from = cuts[i];
        stretches.back()->to = i + 1 < cuts.size() ? cuts[i + 1] : -1;
    }
    std::vector<std::thread> threads;
    shared.running = static_cast<unsigned>(stretches.size());
    {
        BlockedSignals quiet;
        for (auto& st : stretches) {
            try {
                threads.emplace_back(read_stretch, std::ref(*st), std::ref(shared));
            } catch (const std::system_error&) {
                // No more threads: the stretches not started are not read here.
                shared.stop = true;
                std::lock_guard<std::mutex> hold(shared.lock);
                shared.running -= static_cast<unsigned>(stretches.size() - threads.size());
                break;
            }
        }
    }
    bool started_all = threads.size() == stretches.size();
    bool aborted = wait_for_threads(shared, stretches);
    for (std::thread& t : threads) t.join();

    bool too_long = std::any_of(stretches.begin(), stretches.end(),
                                [](const auto& st) { return st->ended == Ended::too_long; });
    if (!started_all || (too_long && !aborted)) {
        for (auto& st : stretches) free_stretch(*st);
        return false;
    }
    status = link_stretches(bp, stretches, count);
    return true;
}
