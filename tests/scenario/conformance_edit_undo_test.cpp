// One undo gives back exactly the text before each text-changing command,
// and the kill ring collects consecutive kills into one text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/editor_fixture.hpp"

namespace {

// One row of the undo table. The setup may itself change the text, with a kill, a yank or a case
// change, so what must come back is the text after the setup and not the text first typed.
struct UndoCase {
    const char* setup;   // keys that build the text and place the point
    const char* command; // the text-changing command under test
};

TEST(ConformanceEditUndo, OneUndoRestoresTextBeforeCommand) {
    // Each \r ends a line, which gives six lines: the second starts with a tab, the third and
    // fourth are empty and the fifth holds the brackets. The rows below count ^N from the top by
    // this layout, so four ^N reach the brackets; a changed line here moves their targets.
    const char* text = "  alpha          beta\r\tgamma  delta  \r\r\r(x [y] {z})\rlast line";
    const UndoCase cases[] = {
        {"M-< ^F ^F ^F", "^T"},
        {"M-< ^E", "^T"},
        {"M-< ^F", "^Q ^C"},
        {"M-< ^F", "ESC 3 ^Q FNP"},
        {"M-< ^F", "TAB"},
        {"M-< ^F ESC 4 TAB", "TAB"},
        {"M-< M-. M-> ", "^X^D"},
        {"M-< M-. M->", "^X^E"},
        {"M-<", "ESC 5 ^X^D"},
        {"M-<", "ESC 5 ^X^E"},
        {"M-< ^F", "ESC 2 ^O"},
        {"M-< ^F", "ESC 3 RET"},
        {"M-< ^XM CMODE RET ^E", "RET"},
        {"M-< ^N ^N ^N ^XM CMODE RET", "}"},
        {"M-< ^XM CMODE RET ^F ^F", "#"},
        {"M-< ^N", "^X^O"},
        {"M-< ^N ^N", "^X^O"},
        {"M-< ^N ^F ^F", "^J"},
        {"M-< ^F", "ESC 4 ^D"},
        {"M-< ^E", "ESC 4 ^D"},
        {"M-< ^N ^F", "ESC 3 ^H"},
        {"M-< ^N ^F", "ESC - 3 ^H"},
        {"M-< ^F", "^K"},
        {"M-< ^F", "ESC 3 ^K"},
        {"M-< ^N ^N ^N ^N ^F", "ESC 0 ^K"},
        {"M-< ^N ^N ^N ^F", "ESC - 2 ^K"},
        {"M-< ^F", "M-X insert-string RET ab^Mc ESC"},
        {"M-< ^F", "ESC 2 M-X overwrite-string RET xy^Mz ESC"},
        {"M-< ^F M-. ^N ^N", "^W"},
        {"M-< ^F M-. ^N ^N M-W M->", "^Y"},
        {"M-< ^F M-. ^N ^N M-W M->", "ESC 3 ^Y"},
        {"M-< ^K ^N ^K M-> ^Y", "M-Y"},
        {"M-< ^F", "M-D"},
        {"M-< ^F", "ESC 3 M-D"},
        {"M-< ^N ^E", "M-^H"},
        {"M-< ^N ^E", "ESC 2 M-^H"},
        {"M-< ^F", "ESC 2 M-C"},
        {"M-< ^F", "ESC 2 M-U"},
        {"M-< ^F ESC 2 M-U ^A", "M-L"},
        {"M-< M-. M->", "^X^U"},
        {"M-< M-. M-> ^X^U", "^X^L"},
        {"M-> ^B M-X set RET $fillcol RET 5 RET", "M-Q"},
        {"M-< M-X set RET $fillcol RET 6 RET", "M-Q"},
        {"M-<", "M-^W"},
        {"M-< M-. M->", "M-)"},
        {"M-< M-. M->", "M-("},
        {"M-< ^XM OVER RET", "xyz"},
        {"M-< ^XM OVER RET ^E", "xy"},
        {"M-< M-. M->", "^X^T"},
        {"M-< ^N", "ESC 2 ^X^T"},
    };
    for (const UndoCase& c : cases) {
        Editor e;
        e.type(text);
        e.keys(c.setup);
        std::string before = e.text();
        e.keys(c.command);
        SCOPED_TRACE(std::string(c.setup) + " / " + c.command);
        // Without a change there would be no edit of the command's own for the undo to take back,
        // and the last check would say nothing about it.
        EXPECT_NE(e.text(), before) << "the command changed nothing";
        // The motion keeps ^_ from following the command directly. ^_ is sent once, so the xyz
        // typed in OVER mode must come back as one step.
        e.keys("^F ^_");
        EXPECT_EQ(e.text(), before);
    }
}

} // namespace
