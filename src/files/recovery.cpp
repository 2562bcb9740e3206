// The recovery file writer. One copy is written at a time; each piece takes
// at most a couple of milliseconds and stops when a key comes, so typing is
// never held up, and a change to any text while a copy is under way starts
// it again (its lines could be gone).
#include "files/recovery.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/buffer_image.hpp"
#include "files/files.hpp"
#include "input/input.hpp"

namespace {

constexpr long SLICE_MS = 1;
constexpr off_t SHRINK_STEP = 64 << 10;
constexpr long DOOM_DELAY_MS = 3000;
constexpr long QUIET_MS = 1000;

// What is known of each buffer with changes: identified by its address and
// checked against the buffer list, since a buffer may go at any time.
struct Track {
    const Buffer* bp;
    std::string recovery; // the recovery file written for it, "" if none
    long changes = 0;     // changes since that copy
};

struct Job {
    Buffer* bp = nullptr;
    int fd = -1;
    std::string temp, target;
    ImageCursor at;
    uint64_t text_epoch = 0;
    const Line* hidden_top = nullptr;
    const Line* hidden_bottom = nullptr;
    off_t synced = 0; // bytes already handed to the disk
};

struct Doomed {
    int fd;
    long not_before; // monotonic ms
};

struct RecoveryState {
    std::vector<Track> tracks;
    Job job;
    uint64_t seen_changes = 0;
    long last_activity = 0;
    bool reading = false;       // reading a recovery file in: no offer for it
    std::vector<Doomed> doomed; // old copies, unnamed, to be shrunk
};
RecoveryState rs;

long slice_end = 0;
bool (*waiting)() = nullptr;

bool buffer_exists(const Buffer* bp) {
    for (const Buffer* b = ed.buffer_list; b; b = b->next)
        if (b == bp) return true;
    return false;
}

Track* track_of(const Buffer* bp) {
    for (Track& t : rs.tracks)
        if (t.bp == bp) return &t;
    return nullptr;
}

bool wants_copy(const Buffer* bp) {
    return (bp->flags & BF_CHANGED) && !(bp->flags & BF_INVISIBLE) && !bp->file_name.empty();
}

void abandon_job() {
    if (rs.job.fd >= 0) {
        ::close(rs.job.fd);
        ::unlink(rs.job.temp.c_str());
    }
    rs.job = Job{};
}

void doom(const std::string& path);

void remove_recovery(Track& t) {
    if (!t.recovery.empty()) {
        doom(t.recovery);
        ::unlink(t.recovery.c_str());
    }
    t.recovery.clear();
}

// Buffers saved (no longer changed), renamed, discarded or deleted lose their
// recovery file; their tracks go.
void sweep_tracks() {
    for (size_t i = 0; i < rs.tracks.size();) {
        Track& t = rs.tracks[i];
        bool alive = buffer_exists(t.bp);
        if (alive && wants_copy(t.bp) &&
            (t.recovery.empty() || t.recovery == recovery_file_name(t.bp->file_name))) {
            ++i;
            continue;
        }
        if (rs.job.bp == t.bp) abandon_job();
        remove_recovery(t);
        rs.tracks.erase(rs.tracks.begin() + static_cast<long>(i));
    }
}

bool slice_over() {
    return monotonic_ms() >= slice_end || (waiting && waiting());
}

// The buffer most in need of a copy now, or nullptr.
Buffer* due_buffer(long now_ms) {
    if (settings.recover <= 0) return nullptr;
    bool idle = now_ms - rs.last_activity >= static_cast<long>(settings.recover) * 1000;
    for (Track& t : rs.tracks) {
        if (t.changes == 0 || !buffer_exists(t.bp) || !wants_copy(t.bp)) continue;
        if (idle || t.changes >= RECOVER_CHANGES) return const_cast<Buffer*>(t.bp);
    }
    return nullptr;
}

bool start_job(Buffer* bp) {
    Job& j = rs.job;
    j.target = recovery_file_name(bp->file_name);
    j.temp = j.target + ".XXXXXX";
    // mkostemp opens exclusively, so a link planted under the name is
    // never followed; the file is 0600.
    j.fd = ::mkostemp(j.temp.data(), O_CLOEXEC);
    if (j.fd < 0) {
        j = Job{};
        return false;
    }
    j.bp = bp;
    j.at = ImageCursor{};
    j.text_epoch = last_text_change.count;
    j.hidden_top = bp->hidden_top;
    j.hidden_bottom = bp->hidden_bottom;
    return true;
}

bool job_still_valid() {
    const Job& j = rs.job;
    return buffer_exists(j.bp) && wants_copy(j.bp) && j.text_epoch == last_text_change.count &&
           j.hidden_top == j.bp->hidden_top && j.hidden_bottom == j.bp->hidden_bottom &&
           j.target == recovery_file_name(j.bp->file_name);
}

// Freeing the blocks of a 10 MB file takes the file system a good 10 ms,
// in the unlink or the rename that replaces it, and longer while its pages
// are still being written out. So an old copy is held open while its name
// goes (which costs nothing then), left alone until the disk is surely done
// with it, and shrunk 64 KB at a time between keys before it is
// closed.
void doom(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd >= 0) rs.doomed.push_back({fd, monotonic_ms() + DOOM_DELAY_MS});
}

void shrink_doomed() {
    int fd = rs.doomed.front().fd;
    struct stat st;
    off_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    off_t smaller = size > SHRINK_STEP ? size - SHRINK_STEP : 0;
    // The name is gone already: only this descriptor reaches the file.
    if (smaller == 0 || ::ftruncate(fd, smaller) != 0) {
        ::close(fd);
        rs.doomed.erase(rs.doomed.begin());
    }
}

// Freeing blocks may wait for the file system's journal when other programs
// keep the disk busy: it is done only once the keyboard has been quiet for a
// second, not between keys typed in a row.
long shrink_time() {
    return std::max(rs.doomed.front().not_before, rs.last_activity + QUIET_MS);
}

void finish_job() {
    Job& j = rs.job;
    bool ok = ::close(j.fd) == 0;
    j.fd = -1;
    if (ok) doom(j.target);
    ok = ok && ::rename(j.temp.c_str(), j.target.c_str()) == 0;
    if (!ok) ::unlink(j.temp.c_str());
    if (Track* t = track_of(j.bp); t && ok) {
        t->recovery = j.target;
        t->changes = 0;
    }
    j = Job{};
}

// The recovery file's time as the 24-character local time text.
std::string time_text(time_t t) {
    char text[32];
    struct tm local;
    localtime_r(&t, &local);
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    return text;
}

int64_t mtime_ns(const struct stat& st) {
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Reads the recovery file in place of the text just read, keeping the
// buffer's file name and what it knows of the file on disk.
void use_recovery(Buffer* bp, const std::string& name) {
    std::string file_name = bp->file_name;
    FileIdentity disk = bp->disk;
    rs.reading = true;
    // Each line keeps the line end it has in the copy.
    read_into_buffer(name, false);
    rs.reading = false;
    bp->file_name = file_name;
    bp->disk = disk;
    bp->flags |= BF_CHANGED;
    mark_buffer_windows(bp, UPD_MODE);
    if (Track* t = track_of(bp))
        t->recovery = name;
    else
        rs.tracks.push_back({bp, name, 0});
}

// The terminal runs the work while it waits for a key.
bool key_is_waiting() {
    return term->typeahead();
}
const bool registered = [] {
    idle_work.due_ms = [] { return recovery_due_ms(monotonic_ms()); };
    idle_work.run = [] { recovery_run(monotonic_ms(), key_is_waiting); };
    return true;
}();

StateReset reset_recovery([] {
    abandon_job();
    for (const Doomed& d : rs.doomed) ::close(d.fd);
    rs = RecoveryState{};
});

} // namespace

long monotonic_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string recovery_file_name(const std::string& file_name) {
    size_t cut = file_name.rfind('/');
    std::string dir = cut == std::string::npos ? "" : file_name.substr(0, cut + 1);
    std::string last = file_name.substr(dir.size());
    return dir + "." + last + ".qv-recover";
}

void recovery_between_commands(long now_ms) {
    rs.last_activity = now_ms;
    // A command that changed the text is one change, however many
    // primitive edits it took.
    uint64_t count = last_text_change.count;
    bool changed = count != rs.seen_changes;
    rs.seen_changes = count;
    Buffer* bp = ed.current_buffer;
    if (changed && bp && wants_copy(bp)) {
        Track* t = track_of(bp);
        if (!t) {
            rs.tracks.push_back({bp, "", 0});
            t = &rs.tracks.back();
        }
        ++t->changes;
    }
    sweep_tracks();
}

int recovery_due_ms(long now_ms) {
    if (rs.job.bp) return 0;
    long best = -1;
    if (!rs.doomed.empty()) best = std::max(0L, shrink_time() - now_ms);
    if (settings.recover <= 0) return static_cast<int>(best);
    for (const Track& t : rs.tracks) {
        if (t.changes == 0 || !buffer_exists(t.bp) || !wants_copy(t.bp)) continue;
        if (t.changes >= RECOVER_CHANGES) return 0;
        long wait = rs.last_activity + static_cast<long>(settings.recover) * 1000 - now_ms;
        if (wait < 0) wait = 0;
        if (best < 0 || wait < best) best = wait;
    }
    return static_cast<int>(best);
}

void recovery_run(long now_ms, bool (*key_waiting)()) {
    if (!rs.doomed.empty() && shrink_time() <= now_ms) {
        shrink_doomed();
        return;
    }
    if (rs.job.bp && !job_still_valid()) abandon_job();
    if (!rs.job.bp) {
        Buffer* bp = due_buffer(now_ms);
        if (!bp) return;
        if (!start_job(bp)) {
            // No file can be made there: try again after the next changes
            // rather than over and over while the editor waits.
            if (Track* t = track_of(bp)) t->changes = 0;
            return;
        }
    }
    waiting = key_waiting;
    slice_end = monotonic_ms() + SLICE_MS;
    const char* why = nullptr;
    ImageStep step = write_buffer_image_part(rs.job.fd, rs.job.bp, rs.job.at, slice_over, &why);
    waiting = nullptr;
    // Start the disk writing what this piece wrote, without waiting for it,
    // so that a power cut soon after finds the copy on the disk.
    off_t end = ::lseek(rs.job.fd, 0, SEEK_CUR);
    if (end > rs.job.synced) {
        ::sync_file_range(rs.job.fd, rs.job.synced, end - rs.job.synced, SYNC_FILE_RANGE_WRITE);
        rs.job.synced = end;
    }
    if (step == IMAGE_FAILED) {
        // A full disk or the like: try again after the next changes.
        if (Track* t = track_of(rs.job.bp)) t->changes = 0;
        abandon_job();
    } else if (step == IMAGE_DONE) {
        finish_job();
    }
}

void recovery_forget_all() {
    abandon_job();
    for (Track& t : rs.tracks) remove_recovery(t);
    rs.tracks.clear();
    for (const Doomed& d : rs.doomed) ::close(d.fd);
    rs.doomed.clear();
}

void offer_recovery(Buffer* bp) {
    if (rs.reading || bp->file_name.empty()) return;
    std::string name = recovery_file_name(bp->file_name);
    struct stat rec, file;
    // Only a plain file of our own, never one reached through a link.
    if (::lstat(name.c_str(), &rec) != 0 || !S_ISREG(rec.st_mode) || rec.st_uid != ::geteuid())
        return;
    if (::stat(bp->file_name.c_str(), &file) == 0 && mtime_ns(rec) <= mtime_ns(file)) return;
    std::string question = "Recovery file found (" + time_text(rec.st_mtim.tv_sec) + ")..use it";
    if (ask_yes_no(question) != TRUE) {
        message_erase();
        return;
    }
    use_recovery(bp, name);
}
