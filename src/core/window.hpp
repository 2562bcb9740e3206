// The window record: a view of one buffer with its own point, marks and top
// line. The line primitives keep these places valid, so the record is core
// data; the screens that hold windows and everything drawn is the display's.
#pragma once
#include <array>
#include <cstdint>

#include "core/buffer.hpp"
#include "core/services.hpp"

inline constexpr int UPD_FORCE = 0x01; // reframe even if the point is visible
inline constexpr int UPD_MOVE = 0x02;  // the point moved
inline constexpr int UPD_EDIT = 0x04;  // only the point's line changed
inline constexpr int UPD_HARD = 0x08;  // render every row
inline constexpr int UPD_MODE = 0x10;  // render the mode line
inline constexpr int UPD_COLOR = 0x20; // colours changed

struct Window {
    Window* next = nullptr;
    Buffer* buffer = nullptr;
    Line* top_line = nullptr;
    Position dot;
    std::array<Position, NMARKS> marks{};
    int top_row = 0;
    int rows = 0;
    int reframe_row = 0; // >0 from the top, <0 from the bottom, 0 centre
    int flags = 0;
    int fore_color = 7;
    int back_color = 0;
    int32_t first_col = 0;
    int gutter = 0; // columns the line numbers take on the left ($linenums)
    // With $softwrap: rows of top_line above the window, valid while
    // top_line is subrow_line (other commands move top_line alone).
    int top_subrow = 0;
    const Line* subrow_line = nullptr;
};

// Visits every window of every screen, through the walk the display
// registers (services.each_window).
template <class F> void for_each_window(F f) {
    if (!services.each_window) return;
    services.each_window([](Window* wp, void* fn) { (*static_cast<F*>(fn))(wp); }, &f);
}

// Adds flags to every window of the current screen.
void mark_all_windows(int flags = UPD_MODE | UPD_HARD);
void mark_buffer_windows(Buffer* bp, int flags);
