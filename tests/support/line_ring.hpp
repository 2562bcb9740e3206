// A bare line ring built from text (lines separated by "\n"), for driving
// the pattern engine without an editor: the benchmarks and the fuzz target.
#pragma once
#include <cstring>
#include <new>
#include <string_view>

#include "core/line.hpp"

// Builds a circular, doubly linked ring whose header line is empty and marks both ends. The
// constructor appends each piece of text just before the header, and the destructor releases
// everything, so pointers from header and first last only as long as the object. Copying is
// disabled because two owners would release the same lines twice.
class LineRing {
  public:
    explicit LineRing(std::string_view text) {
        header_ = make("");
        size_t start = 0;
        for (;;) {
            size_t nl = text.find('\n', start);
            std::string_view line = text.substr(
                start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
            Line* lp = make(line);
            lp->set_prev(header_->prev());
            lp->set_next(header_);
            header_->prev()->set_next(lp);
            header_->set_prev(lp);
            // Tested after the append, so empty text gives one empty line and "a\n" gives "a" and
            // an empty line.
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    }
    ~LineRing() {
        Line* lp = header_->next();
        while (lp != header_) {
            Line* next = lp->next();
            line_release(lp);
            lp = next;
        }
        line_release(header_);
    }
    LineRing(const LineRing&) = delete;
    LineRing& operator=(const LineRing&) = delete;
    Line* header() const { return header_; }
    Line* first() const { return header_->next(); }

  private:
    Line* header_;
    static Line* make(std::string_view text) {
        Line* lp = line_alloc(static_cast<int32_t>(text.size()));
        if (!lp) throw std::bad_alloc();
        if (!text.empty()) std::memcpy(lp->text(), text.data(), text.size());
        return lp;
    }
};
