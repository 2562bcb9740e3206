// Long operations stop at the abort key with "[Aborted]": what they changed
// so far stays, and one undo takes it back. Counted commands stop when a
// step gets nowhere.
#include <gtest/gtest.h>

#include <string>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/terminal.hpp"
#include "support/buffer_setup.hpp"
#include "support/editor_fixture.hpp"

namespace {

// Types the abort key while an operation runs: once the input is used up,
// the n-th look at it finds ^G there.
class LateAbortTerminal : public HeadlessTerminal {
  public:
    LateAbortTerminal() : HeadlessTerminal(24, 80) {}
    void arm(int looks) { looks_ = looks; }
    bool input_exhausted() override {
        if (looks_ > 0 && HeadlessTerminal::input_exhausted() && --looks_ == 0) feed("\x07");
        return HeadlessTerminal::input_exhausted();
    }

  private:
    int looks_ = 0;
};

// Runs the keys on a terminal that types ^G part way through.
void keys_with_late_abort(Editor& e, const std::string& script, int looks) {
    LateAbortTerminal late;
    late.open();
    Terminal* saved = term;
    term = &late;
    late.feed(Editor::encode_script(script));
    late.arm(looks);
    e.run();
    term = saved;
}

std::string many_lines(int n, const std::string& line) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? "\n" : "") + line;
    return text;
}

TEST(AbortKey, StopsReplaceStringPartWayAndOneUndoTakesItBack) {
    Editor e;
    const std::string text = many_lines(30000, "a needle here");
    fill(text, 1, 0);
    keys_with_late_abort(e, "M-R needle ESC pin ESC", 2);
    EXPECT_EQ(e.message(), "[Aborted]");
    const std::string done = e.text();
    EXPECT_NE(done, text);                            // some were replaced
    EXPECT_NE(done, many_lines(30000, "a pin here")); // not all
    e.keys("^_");
    EXPECT_EQ(e.text(), text);
}

TEST(AbortKey, StopsUndoPartWayAndUndoAgainGoesOn) {
    Editor e;
    const std::string text = many_lines(30000, "a needle here");
    fill(text, 1, 0);
    e.keys("M-R needle ESC pin ESC");
    ASSERT_EQ(e.message(), "30000 substitutions");
    keys_with_late_abort(e, "^_", 2);
    EXPECT_EQ(e.message(), "[Aborted]");
    EXPECT_NE(e.text(), text);
    e.keys("^_");
    EXPECT_EQ(e.text(), text);
}

struct TypedAhead {
    const char* name;
    const char* keys;
    const char* message;
};

class AbortKeyTypedAhead : public testing::TestWithParam<TypedAhead> {};

// The abort key typed right after the command stops it before it changes
// anything (the point included).
TEST_P(AbortKeyTypedAhead, StopsTheCommand) {
    Editor e;
    const std::string text = many_lines(2000, "some text") + "\nfin\n\nlast para";
    fill(text, 1, 2);
    e.keys(GetParam().keys);
    EXPECT_EQ(e.message(), GetParam().message);
    EXPECT_EQ(e.text(), text);
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.offset(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AbortKeyTypedAhead,
    testing::Values(TypedAhead{"search", "^S fin ESC ^G", "[Aborted]"},
                    TypedAhead{"reverse_search", "^R fin ESC ^G", "[Aborted]"},
                    TypedAhead{"magic_search", "^X M MAGIC RET ^S f.n ESC ^G", "[Aborted]"},
                    TypedAhead{"replace", "M-R fin ESC x ESC ^G", "[Aborted]"},
                    // Typed ahead, it answers the question to come.
                    TypedAhead{"query_replace", "M-^R fin ESC x ESC ^G", "Aborted!"},
                    TypedAhead{"isearch", "^XS f i n ^G", "[search failed]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AbortKey, StopsARepeatedKeyboardMacro) {
    Editor e;
    e.keys("^X( x ^X)");
    ASSERT_EQ(e.text(), "x");
    keys_with_late_abort(e, "ESC 2000000000 ^XE", 2);
    EXPECT_EQ(e.message(), "[Aborted]");
    EXPECT_LT(e.text().size(), 10000000u);
    EXPECT_GT(e.text().size(), 1u);
}

TEST(AbortKey, StopsManyLineBreaks) {
    Editor e;
    keys_with_late_abort(e, "ESC 2000000000 RET", 2);
    EXPECT_EQ(e.message(), "[Aborted]");
    EXPECT_LT(e.line(), 10000000);
    e.keys("^_");
    EXPECT_EQ(e.text(), "");
}

TEST(AbortKey, StopsAYankWithAHugeCount) {
    Editor e;
    e.keys("y a n k RET ^A ^P ^K ^K");
    keys_with_late_abort(e, "ESC 2000000000 ^Y", 2);
    EXPECT_EQ(e.message(), "[Aborted]");
    EXPECT_LT(e.line(), 10000000);
    e.keys("^_");
    EXPECT_EQ(e.text(), "");
}

TEST(AbortKey, StopsAFilterWaitingForItsProgram) {
    Editor e;
    fill("keep me", 1, 0);
    e.keys("^X# sleep SPC 30 RET ^G");
    EXPECT_EQ(e.message(), "[Aborted]");
    EXPECT_EQ(e.text(), "keep me");
}

} // namespace
