// Sending kills to the terminal's clipboard. The kill ring counts the bytes
// it takes in; a changed count means the current slot's text is new.
#include "display/clipboard.hpp"

#include <algorithm>

#include "core/core.hpp"
#include "display/terminal.hpp"

namespace {

uint64_t sent_generation = 0;
StateReset reset_clipboard([] { sent_generation = 0; });

} // namespace

std::string base64_encode(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 |
                     static_cast<unsigned char>(bytes[i + 1]) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += digits[(v >> s) & 63];
    }
    if (i < bytes.size()) {
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

void sync_clipboard() {
    const uint64_t now = kill_ring_generation();
    if (now == sent_generation) return;
    sent_generation = now;
    if (!settings.clipboard) return;
    std::string text = kill_text(CLIPBOARD_LIMIT + 1);
    if (text.empty() || text.size() > CLIPBOARD_LIMIT) return;
    // The kill ring keeps line breaks as CR; other programs expect LF.
    std::replace(text.begin(), text.end(), '\r', '\n');
    term->send_clipboard(base64_encode(text));
}
