// The cell picture both backends draw into: writing, the cursor, erasing
// and growing.
#include "display/cell_image.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The width comes from columns(), not from a fixed number, so comparing the text also checks the
// width: after grow(4, 8) row 1 must read back as eight characters. Each ch is narrowed to char,
// which suits the ASCII these tests write.
std::string row_text(const CellImage& image, int r) {
    std::string s;
    for (int c = 0; c < image.columns(); ++c) s += static_cast<char>(image.row(r)[c].ch);
    return s;
}

void put(CellImage& image, const std::string& text) {
    for (char c : text) image.put(static_cast<unsigned char>(c));
}

TEST(CellImage, WritesAsAConsoleWould) {
    struct {
        const char* what;
        std::string text;
        const char* row0;
        const char* row1;
        // The cursor after the writes. col may exceed the six columns: eight letters leave it at 8
        // although only "abcdef" is stored.
        int row, col;
    } cases[] = {
        {"plain", "abc", "abc   ", "      ", 0, 3},
        {"line feed", "ab\ncd", "ab    ", "cd    ", 1, 2},
        {"backspace rubs out", "abc\b", "ab    ", "      ", 0, 2},
        {"backspace at the edge", "\b\bx", "x     ", "      ", 0, 1},
        {"past the right edge", "abcdefgh", "abcdef", "      ", 0, 8},
    };
    for (const auto& c : cases) {
        CellImage image;
        image.grow(2, 6);
        put(image, c.text);
        EXPECT_EQ(row_text(image, 0), c.row0) << c.what;
        EXPECT_EQ(row_text(image, 1), c.row1) << c.what;
        EXPECT_EQ(image.cursor_row(), c.row) << c.what;
        EXPECT_EQ(image.cursor_col(), c.col) << c.what;
    }
}

TEST(CellImage, ErasesInTheLookAndGrowsKeepingThePicture) {
    CellImage image;
    image.grow(3, 6);
    put(image, "abcdef\nghijkl\nmnopqr");
    image.set_back(4);
    image.set_reverse(true);
    image.move(0, 2);
    // Clears columns 2 to 5 of row 0 in the look set above, so cell 5 is reversed while cell 1
    // keeps its plain look.
    image.erase_eol();
    EXPECT_EQ(row_text(image, 0), "ab    ");
    EXPECT_EQ(image.row(0)[2].back, 4);
    EXPECT_TRUE(image.row(0)[5].reverse);
    EXPECT_FALSE(image.row(0)[1].reverse);
    EXPECT_EQ(image.cursor_col(), 6); // past the edge, as a console leaves it
    image.move(1, 3);
    // Clears from row 1, column 3 through row 2. Unlike erase_eol, it leaves the cursor where it
    // was.
    image.erase_eop();
    EXPECT_EQ(row_text(image, 1), "ghi   ");
    EXPECT_EQ(row_text(image, 2), "      ");
    EXPECT_EQ(image.cursor_col(), 3);
    image.grow(4, 8);
    EXPECT_EQ(row_text(image, 1), "ghi     ");
    // Back colour 4 and reverse are still set here, yet cells added by growing are plain default
    // ones.
    EXPECT_EQ(image.row(3)[7], Cell{});
    image.grow(2, 4); // never shrinks
    EXPECT_EQ(image.rows(), 4);
    EXPECT_EQ(image.columns(), 8);
}

} // namespace
