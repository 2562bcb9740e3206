// The POSIX backend's short updates (insert and delete character, the
// scrolling region, relative cursor moves, attributes sent only when they
// change) played on a model terminal: after every key the terminal must show
// exactly the picture the editor drew, as a full redraw would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/editor.hpp"
#include "display/headless_terminal.hpp"
#include "display/posix_terminal.hpp"
#include "display/update.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"
#include "support/pty.hpp"
#include "support/vt_screen.hpp"

namespace {

// A POSIX terminal on a pseudo terminal whose output a model terminal plays;
// the editor's picture (its headless terminal's cells) is copied into it.
class Mirror {
  public:
    Mirror() : t_(make_posix_terminal_on(pty_.slave())) {
        t_->open();
        t_->kbd_open();
    }
    ~Mirror() { t_->close(); }

    // Shows the picture; the bytes that took.
    size_t show(const HeadlessTerminal& h) {
        for (int r = 0; r < vt_.rows(); ++r) {
            t_->move(r, 0);
            for (int c = 0; c < vt_.cols(); ++c) {
                const Cell& x = h.cell(r, c);
                t_->set_fore(x.fore);
                t_->set_back(x.back);
                t_->reverse(x.reverse);
                t_->put_char(static_cast<int>(x.ch));
            }
        }
        t_->move(h.cursor_row(), h.cursor_col());
        t_->flush();
        std::string out = pty_.output();
        vt_.feed(out);
        return out.size();
    }

    // Where the model terminal differs from the picture, or "".
    std::string differences(const HeadlessTerminal& h) const {
        std::string d;
        for (int r = 0; r < vt_.rows(); ++r) {
            bool same = true;
            for (int c = 0; c < vt_.cols(); ++c)
                same = same && look(vt_.at(r, c)) == wanted(h.cell(r, c));
            if (!same) d += "row " + std::to_string(r) + " shows \"" + vt_.text(r) + "\"\n";
        }
        if (vt_.cursor_row() != h.cursor_row() || vt_.cursor_col() != h.cursor_col())
            d += "cursor at " + std::to_string(vt_.cursor_row()) + "," +
                 std::to_string(vt_.cursor_col());
        return d;
    }

  private:
    Pty pty_;
    std::unique_ptr<Terminal> t_;
    VtScreen vt_{24, 80};

    // The default pair is the terminal's own colours; the colour of a blank
    // that is not reversed cannot be seen.
    static VtScreen::Cell look(VtScreen::Cell v) {
        if (v.ch == U' ' && !v.reverse) v.fore = -1;
        return v;
    }
    static VtScreen::Cell wanted(const Cell& x) {
        VtScreen::Cell v;
        v.ch = x.ch == static_cast<char32_t>(WIDE_RIGHT_HALF) ? VtScreen::RIGHT_HALF : x.ch;
        v.fore = x.fore == DEFAULT_FORE ? -1 : x.fore;
        v.back = x.back == DEFAULT_BACK ? -1 : x.back;
        v.reverse = x.reverse;
        return look(v);
    }
};

std::string repeated(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

struct PictureCase {
    const char* name;
    std::vector<std::string> args;
    std::string text;
    int line, offset;                 // where the point starts
    int mark_from = -1, mark_to = -1; // a region on the point's line (marks 10, 11)
    std::vector<std::string> keys;    // each one key script, the screen checked after it
};

std::vector<std::string> times(int n, const std::string& k) {
    return std::vector<std::string>(static_cast<size_t>(n), k);
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TerminalPicture, ShortUpdatesShowWhatTheEditorDrew) {
    const std::string long_line = "long " + repeated("0123456789", 30);
    const std::string tabbed = repeated("ab\tcde\t", 12);
    const std::string wide = repeated("x\xe6\x97\xa5\xe6\x9c\xac y", 20);
    std::string numbered;
    for (int i = 1; i <= 120; ++i) numbered += "line " + std::to_string(i) + " of the file\n";
    const std::vector<PictureCase> cases = {
        {"typing and deleting mid-row on a long line",
         {},
         "short\n" + long_line + "\nafter\n",
         2,
         10,
         -1,
         -1,
         times(6, "x") + times(6, "^D") + times(3, "DEL") + std::vector<std::string>{"^E", "^A"}},
        // The point walks over the right edge: the row is shown shifted.
        {"typing up to and past the right edge",
         {},
         "short\n" + long_line + "\n",
         2,
         74,
         -1,
         -1,
         times(8, "y") + times(4, "DEL") + times(3, "^D")},
        {"tabs on the row", {}, tabbed + "\n", 1, 1, -1, -1, times(5, "x") + times(5, "^D")},
        {"wide characters on the row",
         {"-i$utf8", "TRUE"},
         wide + "\n",
         1,
         2,
         -1,
         -1,
         times(4, "q") + times(4, "^D")},
        {"a marked region on the row",
         {},
         "short\n" + long_line + "\n",
         2,
         20,
         6,
         40,
         times(4, "x") + times(4, "^D") + times(2, "^B") + times(2, "DEL")},
        {"scrolling and paging",
         {},
         numbered,
         12,
         0,
         -1,
         -1,
         times(3, "^X^N") + times(2, "^X^P") + times(2, "^V") +
             std::vector<std::string>{"M-V", "^N", "x", "^X^N"}},
    };
    const char* lc_all = std::getenv("LC_ALL");
    const std::string saved_lc = lc_all ? lc_all : "";
    ::setenv("LC_ALL", "C.UTF-8", 1); // wide glyphs go out as UTF-8
    for (const PictureCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        Editor e(24, 80, pc.args);
        fill(pc.text, pc.line, pc.offset);
        if (pc.mark_from >= 0) {
            set_mark_at(pc.line, pc.mark_from, 10);
            set_mark_at(pc.line, pc.mark_to, 11);
        }
        update_display(true);
        Mirror m;
        m.show(e.terminal());
        ASSERT_EQ(m.differences(e.terminal()), "");
        for (size_t i = 0; i < pc.keys.size(); ++i) {
            e.keys(pc.keys[i]);
            update_display(true);
            m.show(e.terminal());
            EXPECT_EQ(m.differences(e.terminal()), "") << "after key " << i << ": " << pc.keys[i];
        }
    }
    if (lc_all)
        ::setenv("LC_ALL", saved_lc.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

// Typing and deleting in the middle of a row whose line goes on past the
// screen: the terminal shifts the row itself, and only the "$" and the
// character that comes in are written again.
TEST(TerminalPicture, ALongRowCostsAtMostSixteenBytesAKey) {
    Editor e;
    fill("short\nlong " + repeated("0123456789", 30) + "\n", 2, 10);
    update_display(true);
    Mirror m;
    m.show(e.terminal());
    e.keys("^F ^B"); // the start hint goes
    update_display(true);
    m.show(e.terminal());
    for (const char* key : {"x", "^D"}) {
        SCOPED_TRACE(key);
        size_t bytes = 0;
        for (int i = 0; i < 20; ++i) {
            e.keys(key);
            update_display(true);
            bytes += m.show(e.terminal());
        }
        EXPECT_LE(bytes, 20u * 16u); // the first key also marks the buffer changed
        EXPECT_EQ(m.differences(e.terminal()), "");
    }
}

} // namespace
