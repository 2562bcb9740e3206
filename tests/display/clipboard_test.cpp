// The system clipboard over OSC 52 ($clipboard): what is sent, when, and
// the base64 form.
#include <gtest/gtest.h>

#include "display/clipboard.hpp"
#include "support/display_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

TEST(Clipboard, Base64OfTheStandardVectorsAndBinaryBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\x00\x80", 3), "/wCA"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(base64_encode(text), encoded) << text;
}

void clipboard_on(Editor& e) {
    e.keys("M-X set RET $clipboard RET TRUE RET");
}

TEST(Clipboard, EveryKillAndCopySendsTheKillText) {
    Editor e;
    fill_lines(2, [](int i) { return i == 1 ? std::string("one") : std::string("two"); });
    e.keys("^K");
    EXPECT_TRUE(e.terminal().clipboard().empty()) << "off by default";
    e.keys("^Y ^A");
    clipboard_on(e);
    EXPECT_TRUE(e.terminal().clipboard().empty()) << "an older kill is not sent";
    e.keys("^K");
    e.keys("^K"); // the kill goes on in the same slot: the whole text again
    ASSERT_EQ(e.terminal().clipboard().size(), 2u);
    EXPECT_EQ(e.terminal().clipboard()[0], base64_encode("one"));
    EXPECT_EQ(e.terminal().clipboard()[1], base64_encode("one\n"));
    // copy-region of "tw"; motion and yank send nothing.
    e.keys("M-. ^F ^F M-W");
    e.keys("^F ^Y");
    ASSERT_EQ(e.terminal().clipboard().size(), 3u);
    EXPECT_EQ(e.terminal().clipboard()[2], base64_encode("tw"));
}

TEST(Clipboard, ATextOverTheLimitIsNotSent) {
    Editor e;
    const std::string big(CLIPBOARD_LIMIT + 1, 'x');
    fill_lines(2, [&](int i) { return i == 1 ? big : std::string(CLIPBOARD_LIMIT, 'y'); });
    clipboard_on(e);
    e.keys("^K");
    EXPECT_TRUE(e.terminal().clipboard().empty());
    e.keys("^N ^A ^K"); // a new run of kills, of the limit's length
    ASSERT_EQ(e.terminal().clipboard().size(), 1u);
    EXPECT_EQ(e.terminal().clipboard()[0], base64_encode(std::string(CLIPBOARD_LIMIT, 'y')));
}

} // namespace
