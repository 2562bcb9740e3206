// A bare line ring built from text (lines separated by "\n"), for driving
// the pattern engine without an editor: the benchmarks and the fuzz target.
#pragma once
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "core/line.hpp"

class LineRing {
  public:
    explicit LineRing(std::string_view text) {
        header_ = make("");
        header_->next = header_->prev = header_;
        size_t start = 0;
        for (;;) {
            size_t nl = text.find('\n', start);
            std::string_view line = text.substr(
                start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
            Line* lp = make(line);
            lp->prev = header_->prev;
            lp->next = header_;
            header_->prev->next = lp;
            header_->prev = lp;
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    }
    ~LineRing() {
        Line* lp = header_->next;
        while (lp != header_) {
            Line* next = lp->next;
            std::free(lp);
            lp = next;
        }
        std::free(header_);
    }
    LineRing(const LineRing&) = delete;
    LineRing& operator=(const LineRing&) = delete;
    Line* header() const { return header_; }
    Line* first() const { return header_->next; }

  private:
    Line* header_;
    static Line* make(std::string_view text) {
        void* block = std::malloc(sizeof(Line) + text.size() + 1);
        if (!block) throw std::bad_alloc();
        Line* lp = static_cast<Line*>(block);
        lp->next = lp->prev = nullptr;
        lp->size = lp->used = static_cast<int32_t>(text.size());
        if (!text.empty()) std::memcpy(lp->text(), text.data(), text.size());
        return lp;
    }
};
