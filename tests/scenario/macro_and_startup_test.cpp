// A startup file in a fresh HOME drives the editor through its real keys:
// procedures it stores are bound and run, hooks fire where they should, and
// variables that switch state say so on the message line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "support/edit_cases.hpp"
#include "support/editor_fixture.hpp"
#include "support/macro_helpers.hpp"

namespace {

// HOME and the current directory point at `home` for the length of a test.
class HomeAt {
  public:
    explicit HomeAt(const std::string& home) {
        const char* old = std::getenv("HOME");
        old_home_ = old ? old : "";
        char buf[4096];
        old_cwd_ = ::getcwd(buf, sizeof buf) ? buf : "/";
        ::setenv("HOME", home.c_str(), 1);
        EXPECT_EQ(::chdir(home.c_str()), 0);
    }
    ~HomeAt() {
        ::setenv("HOME", old_home_.c_str(), 1);
        EXPECT_EQ(::chdir(old_cwd_.c_str()), 0);
    }

  private:
    std::string old_home_, old_cwd_;
};

const char* const startup = R"(; counts buffer switches and file reads, doubles lines on a key
set %left 0
set %entered 0
set %reads 0
store-procedure left
  set %left &add %left 1
!endm
store-procedure entered
  set %entered &add %entered 1
!endm
store-procedure reads
  set %reads &add %reads 1
!endm
store-procedure twice %what
    insert-string &cat %what %what
!endm
set $exbhook left
set $bufhook entered
set $readhook reads
macro-to-key twice ^XT
bind-to-key next-line FN4
)";

TEST(ScenarioStartup, StartupFileBindsKeysAndSetsHooks) {
    TempDir home;
    home.write("vexil.rc", startup);
    home.write("a.txt", "one\ntwo\n");
    HomeAt at(home.path());
    Editor e(24, 80, {"a.txt"});
    // The first named file was switched to and read once at start.
    EXPECT_EQ(var("%entered"), "1");
    EXPECT_EQ(var("%reads"), "1");
    e.keys("FN4 ^XT ab RET");
    EXPECT_EQ(e.text(), "one\nababtwo");
    e.keys("^XB other RET ^XB a.txt RET");
    EXPECT_EQ(var("%left"), "3");
    EXPECT_EQ(var("%entered"), "3");
    EXPECT_EQ(var("%reads"), "1"); // "other" has no file; a.txt was read already
    EXPECT_EQ(var("$exbhook"), "[left]");
}

TEST(ScenarioStartup, WritingScreenNameAnnouncesTheSwitch) {
    Editor e;
    e.keys("ESC ^X find-screen SPC B RET");
    EXPECT_EQ(e.message(), "[Switched to screen B]");
    e.keys("ESC ^X set SPC $scrname SPC MAIN RET");
    EXPECT_EQ(var("$scrname"), "MAIN");
    EXPECT_EQ(e.message(), "[Switched to screen MAIN]");
}

// A command file runs before the display has framed the window.
TEST(ScenarioStartup, WindowLineBeforeTheFirstRedraw) {
    TempDir home;
    home.write("vexil.rc", "insert-string \"a~nb~nc~nd\"\nset %before $cwline\nset $cwline 2\n"
                           "set %after &cat $cwline $curline\n");
    HomeAt at(home.path());
    Editor e;
    EXPECT_EQ(var("%before"), "4");
    EXPECT_EQ(var("%after"), "22");
}

} // namespace

namespace {

TEST(ScenarioKeyboardMacro, Sessions) {
    run_sessions({
        // Playing the macro meets its own begin-macro and fails there.
        {"state errors",
         {},
         {{"^X)", nullptr, 0, -1, "%Macro not active"},
          {"^X( ^X(", nullptr, 0, -1, "%Macro already active"},
          {"^XE", nullptr, 0, -1, "%Macro already active"},
          {"x ^X)"},
          {"^XE", "xx", 0, -1, "%Macro already active"}}},
        // The replayed abort stops the remaining passes.
        {"abort ends recording and replay ends with it",
         {},
         {{"^X( ab ^G", nullptr, 0, -1, "[Aborted]"},
          {"^X)", nullptr, 0, -1, "%Macro not active"},
          {"cd ^XE", "abcdab", 0, -1, "[Aborted]"},
          {"ESC 3 ^XE", "abcdabab"}}},
    });
}

} // namespace
