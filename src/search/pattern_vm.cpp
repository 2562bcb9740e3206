// The MAGIC matcher's second engine: the element list run as a small
// program whose alternatives all advance side by side over the text, one
// character at a time (a Pike VM). Threads are kept in the order the
// backtracking matcher would try them (a closure prefers one more
// character), and a thread that reaches a program place another thread of
// higher priority already holds at this character is dropped, because it
// could only find what that one finds first. So the first match, its
// length and its group records are the ones the backtracker gives, and the
// cost is the text passed times the pattern's length, whatever the
// pattern ("a*a*a*a*a*a*b" on a long run of a's). The backtracker hands a
// search over to it when backtracking gets expensive.
#include <array>
#include <vector>

#include "search/pattern.hpp"

namespace {

enum Op : uint8_t { OP_LIT, OP_TEST, OP_SPLIT, OP_JMP, OP_ASSERT, OP_OPEN, OP_CLOSE, OP_MATCH };

struct Inst {
    Op op;
    int x = 0; // literal character, jump target or group number
    int y = 0; // the second (less preferred) target of a split
    const PatternElement* e = nullptr;
};

std::vector<Inst> compile_program(const PatternList& list, size_t first, int& groups) {
    std::vector<Inst> prog;
    groups = 0;
    auto at = [&] { return static_cast<int>(prog.size()); };
    for (size_t i = first; i < list.size(); ++i) {
        const PatternElement& e = list[i];
        if (e.closure()) {
            const int l = at();
            if (e.closure() == PC_PLUS) {
                prog.push_back({OP_TEST, 0, 0, &e});
                prog.push_back({OP_SPLIT, l, l + 2});
            } else if (e.closure() == PC_QUESTION) {
                prog.push_back({OP_SPLIT, l + 1, l + 2});
                prog.push_back({OP_TEST, 0, 0, &e});
            } else {
                prog.push_back({OP_SPLIT, l + 1, l + 3});
                prog.push_back({OP_TEST, 0, 0, &e});
                prog.push_back({OP_JMP, l});
            }
            continue;
        }
        switch (e.type()) {
        case PE_SKIPSTR:
        case PE_STRING:
            for (char c : e.type() == PE_STRING ? e.text : e.skip->text)
                prog.push_back({OP_LIT, static_cast<unsigned char>(c)});
            break;
        case PE_BOL:
        case PE_EOL:
        case PE_BOW:
        case PE_EOW:
            prog.push_back({OP_ASSERT, 0, 0, &e});
            break;
        case PE_GROUP_OPEN:
        case PE_GROUP_CLOSE:
            prog.push_back({e.type() == PE_GROUP_OPEN ? OP_OPEN : OP_CLOSE, e.value});
            if (e.value > groups) groups = e.value;
            break;
        default:
            prog.push_back({OP_TEST, 0, 0, &e});
        }
    }
    prog.push_back({OP_MATCH});
    return prog;
}

struct GroupRec {
    Position start;
    long open_len = 0;
    long close_len = 0;
};
using Groups = std::array<GroupRec, NGROUPS + 1>;

// Threads in priority order, each with where its attempt began and its
// group records (`stride` of them, group 0 unused).
struct ThreadList {
    std::vector<int> pc;
    std::vector<Position> start;
    std::vector<long> start_index;
    std::vector<GroupRec> groups;
    size_t stride = 1;

    void clear() {
        pc.clear();
        start.clear();
        start_index.clear();
        groups.clear();
    }
    bool empty() const { return pc.empty(); }
    const GroupRec* groups_of(size_t i) const { return groups.data() + i * stride; }
};

class Machine {
  public:
    Machine(const TextStream& ts, const PatternList& list, size_t first, Direction dir, long len0)
        : ts_(ts), dir_(dir), len0_(len0) {
        int groups = 0;
        prog_ = compile_program(list, first, groups);
        seen_.assign(prog_.size(), 0);
        current_.stride = next_.stride = static_cast<size_t>(groups) + 1;
    }

    // Runs from `from`; anchored: only an attempt begun there counts.
    bool run(Position from, bool anchored, const PatternList& list, Position& begin,
             Position& finish, MatchRecord& rec) {
        Position pos = from;
        long index = 0;
        bool matched = false;
        if (anchored) {
            ++generation_;
            start_thread(current_, pos, index);
        } else if (!seed(list, current_, pos, index)) {
            return false;
        }
        for (long steps = 0; !current_.empty(); ++steps) {
            if ((steps & 4095) == 4095 && ts_.poll()) return false;
            Position next = pos;
            int c = 0;
            const bool have = ts_.next_char(next, dir_, c);
            ++generation_;
            next_.clear();
            for (size_t i = 0; i < current_.pc.size(); ++i) {
                const Inst& in = prog_[static_cast<size_t>(current_.pc[i])];
                if (in.op == OP_MATCH) {
                    // Threads after this one would only give a later choice.
                    matched = true;
                    record(i, pos, index, begin, finish, rec);
                    break;
                }
                if (!have) continue;
                if (in.op == OP_LIT ? ts_.chars_equal(in.x, c) : element_accepts(ts_, *in.e, c)) {
                    Groups g;
                    copy_groups(current_.groups_of(i), g);
                    add(next_, current_.pc[i] + 1, current_.start[i], current_.start_index[i], g,
                        next, index + 1);
                }
            }
            if (!have) break;
            pos = next;
            ++index;
            if (!matched && !anchored) {
                // Nothing alive: go straight to the next place a match can
                // begin, as the backtracking scan does.
                if (next_.empty()) {
                    if (!seed(list, next_, pos, index)) break;
                } else if (can_begin(pos)) {
                    start_thread(next_, pos, index);
                }
            }
            std::swap(current_, next_);
        }
        return matched;
    }

  private:
    const TextStream& ts_;
    Direction dir_;
    long len0_;
    std::vector<Inst> prog_;
    std::vector<unsigned> seen_; // generation in which each place was taken
    unsigned generation_ = 0;
    ThreadList current_, next_;

    void copy_groups(const GroupRec* from, Groups& to) const {
        for (size_t g = 0; g < current_.stride; ++g) to[g] = from[g];
    }

    bool can_begin(Position p) const { return dir_ == FORWARD ? !ts_.at_end(p) : !ts_.at_start(p); }

    // Moves p to the next place where the list's first element can match;
    // false when there is none.
    bool to_candidate(const PatternList& list, Position& p) const {
        if (!can_begin(p)) return false;
        const PatternElement& e0 = list[0];
        if (e0.type() == PE_SKIPSTR) {
            Position at, after;
            if (!skip_scan(ts_, *e0.skip, dir_, p, at, after)) return false;
            p = at;
            return true;
        }
        const bool one_char_first = e0.type() >= PE_CHAR && e0.type() <= PE_NCLASS &&
                                    (e0.closure() == 0 || e0.closure() == PC_PLUS);
        if (!one_char_first) return true;
        for (long steps = 0; can_begin(p); ++steps) {
            Position t = p;
            int c;
            if (ts_.next_char(t, dir_, c) && element_accepts(ts_, e0, c)) return true;
            if ((steps & 65535) == 65535 && ts_.poll()) return false;
            if (dir_ == FORWARD)
                ts_.step_forward(p);
            else
                ts_.step_back(p);
        }
        return false;
    }

    // Starts an attempt at the first place from pos where one survives its
    // first position tests; false when there is none.
    bool seed(const PatternList& list, ThreadList& l, Position& pos, long& index) {
        for (long tries = 0;; ++tries) {
            if (!to_candidate(list, pos)) return false;
            if ((tries & 65535) == 65535 && ts_.poll()) return false;
            ++generation_;
            start_thread(l, pos, index);
            if (!l.empty()) return true;
            if (dir_ == FORWARD)
                ts_.step_forward(pos);
            else
                ts_.step_back(pos);
            ++index;
        }
    }

    void start_thread(ThreadList& l, Position at, long index) {
        const Groups g{};
        add(l, 0, at, index, g, at, index);
    }

    // Follows the places reached without reading a character, in priority
    // order, and queues the threads that wait for one (or have matched).
    void add(ThreadList& l, int pc, Position start, long start_index, const Groups& g, Position at,
             long index) {
        unsigned& seen = seen_[static_cast<size_t>(pc)];
        if (seen == generation_) return;
        seen = generation_;
        const Inst& in = prog_[static_cast<size_t>(pc)];
        switch (in.op) {
        case OP_JMP:
            add(l, in.x, start, start_index, g, at, index);
            return;
        case OP_SPLIT:
            add(l, in.x, start, start_index, g, at, index);
            add(l, in.y, start, start_index, g, at, index);
            return;
        case OP_ASSERT:
            if (assertion_holds(*in.e, at)) add(l, pc + 1, start, start_index, g, at, index);
            return;
        case OP_OPEN:
        case OP_CLOSE: {
            // The records change for this branch only.
            Groups h;
            copy_groups(g.data(), h);
            GroupRec& r = h[static_cast<size_t>(in.x)];
            if (in.op == OP_OPEN) {
                r.start = at;
                r.open_len = len0_ + index - start_index;
            } else {
                r.close_len = len0_ + index - start_index;
            }
            add(l, pc + 1, start, start_index, h, at, index);
            return;
        }
        default:
            l.pc.push_back(pc);
            l.start.push_back(start);
            l.start_index.push_back(start_index);
            for (size_t k = 0; k < l.stride; ++k) l.groups.push_back(g[k]);
        }
    }

    void record(size_t i, Position at, long index, Position& begin, Position& finish,
                MatchRecord& rec) const {
        begin = current_.start[i];
        finish = at;
        rec.length = len0_ + index - current_.start_index[i];
        rec.start = dir_ == FORWARD ? begin : finish;
        const GroupRec* g = current_.groups_of(i);
        for (size_t k = 1; k < current_.stride; ++k) {
            rec.group_start[k] = g[k].start;
            rec.group_open_len[k] = g[k].open_len;
            rec.group_close_len[k] = g[k].close_len;
        }
    }
};

} // namespace

bool vm_find(const TextStream& ts, const PatternList& list, size_t first, Direction dir,
             Position from, bool anchored, long len0, Position& begin, Position& finish,
             MatchRecord& rec) {
    if (list.empty() || first > list.size()) return false;
    Machine m(ts, list, first, dir, len0);
    return m.run(from, anchored, list, begin, finish, rec);
}
