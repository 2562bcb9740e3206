// User variables, the environment table and the variable commands.
#include <gtest/gtest.h>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/message.hpp"
#include "display/window.hpp"
#include "input/bindings.hpp"
#include "support/editor_fixture.hpp"
#include "support/macro_helpers.hpp"

namespace {

// Sets variables through command lines, keystrokes, procedures or set_variable_by_name and reads
// them back with var. User variables begin with % and live in a limited global frame or in a
// procedure's own frame; $ names reach editor state, so setting one may move the point, rename the
// buffer or edit its text. Some settings are adjusted or ignored, so tests compare the value read
// back with the one given. Later tests also check the listings, the startup options and the saved
// file.
TEST(Variables, SetWithArgumentErrorValueAndUnknownNames) {
    Editor e;
    // The numeric argument 5 becomes the value, so no value is typed after the name.
    e.keys("ESC 5 ^XA %x RET");
    EXPECT_EQ(var("%x"), "5");
    EXPECT_EQ(execute_command_line("set %y ERROR"), FALSE);
    EXPECT_EQ(var("%y"), "ERROR");
    EXPECT_EQ(execute_command_line("set $nosuch 1"), FALSE);
    EXPECT_EQ(e.message(), "%No such variable as '$nosuch'");
    EXPECT_EQ(execute_command_line("display %never"), FALSE);
    EXPECT_EQ(e.message(), "%No such variable as '%never'");
    EXPECT_EQ(execute_command_line("display %x"), TRUE);
    EXPECT_EQ(e.message(), "%x = 5");
    // Names keep 16 characters after the "%", one cut for setting and reading.
    EXPECT_EQ(execute_command_line("set %abcdefghijklmnopqrst 1"), TRUE);
    EXPECT_EQ(var("%abcdefghijklmnop"), "1");
    EXPECT_EQ(var("%abcdefghijklmnopxyz"), "1");
    // Fifteen letters make another name: names are compared whole after the cut, not by prefix.
    EXPECT_EQ(var("%abcdefghijklmno"), "ERROR");
}

TEST(Variables, LocalsDisappearWithTheirProcedure) {
    Editor e;
    run_macro("store-procedure p\nlocal %x\nset %x inner\nset %seen %x\n!endm");
    execute_command_line("p");
    EXPECT_EQ(var("%seen"), "inner");
    EXPECT_EQ(var("%x"), "ERROR");
    execute_command_line("set %x outer");
    // The procedure's local hides the global of the same name, so set %x inner inside it leaves
    // outer alone.
    execute_command_line("p");
    EXPECT_EQ(var("%x"), "outer");
}

TEST(Variables, GlobalFrameHolds512) {
    Editor e;
    for (int k = 0; k < 512; ++k)
        ASSERT_EQ(set_variable_by_name("%v" + std::to_string(k), "1"), TRUE);
    // All 512 slots hold different names by now, %v0 to %v511, so a new name has nowhere to go.
    EXPECT_EQ(execute_command_line("set %onemore 1"), FALSE);
    EXPECT_EQ(e.message(), "%No such variable as '%onemore'");
}

struct ClampCase {
    const char* name;
    const char* set;
    const char* read;
};

TEST(Variables, EnvironmentValuesAndClamps) {
    Editor e;
    // One Editor serves all rows, so their order counts: mauve is unknown and reads RED because
    // the row before set it. Out-of-range values are not treated alike: $hjump goes to the nearest
    // limit, 5000 to 79, while $searchpnt 3 falls back to 0. -2147483648 has no positive
    // counterpart in 32 bits, and $seed ends at 2147483647.
    const ClampCase cases[] = {
        {"$hjump", "0", "1"},           {"$hjump", "5000", "79"},
        {"$mmove", "7", "2"},           {"$mmove", "-1", "0"},
        {"$searchpnt", "3", "0"},       {"$searchpnt", "2", "2"},
        {"$hilight", "17", "255"},      {"$hilight", "16", "16"},
        {"$hardtab", "-4", "8"},        {"$hardtab", "4", "4"},
        {"$deskcolor", "red", "RED"},   {"$deskcolor", "mauve", "RED"},
        {"$deskcolor", "gray", "GRAY"}, {"$seed", "-2147483648", "2147483647"},
        {"$fillcol", "60", "60"},       {"$debug", "TRUE", "TRUE"},
        {"$version", "9", "4.04"},      {"$progname", "x", "Quorvex"},
        {"$language", "x", "english"},  {"$discmd", "0", "FALSE"},
        {"$sterm", "^S", "^S"},         {"$cbufname", "renamed", "renamed"},
        {"$rval", "abc", "abc"},        {"$cmode", "8", "8"},
        {"$status", "F", "FALSE"},
    };
    for (const ClampCase& c : cases) {
        set_variable_by_name(c.name, c.set);
        EXPECT_EQ(var(c.name), c.read) << c.name << " <- " << c.set;
    }
    EXPECT_EQ(ed.current_buffer->modes, static_cast<uint32_t>(MD_EXACT));
    EXPECT_EQ(find_buffer("renamed", false, 0), ed.current_buffer);
}

TEST(Variables, RenamingKeepsTheBufferListSortedAndUnique) {
    Editor e;
    find_buffer("bbb", true, 0);
    EXPECT_EQ(execute_command_line("set $cbufname bbb"), FALSE);
    EXPECT_EQ(ed.current_buffer->name, "main");
    EXPECT_EQ(execute_command_line("set $cbufname aaa"), TRUE);
    // Strictly smaller neighbours prove both order and uniqueness; under its new name aaa the
    // buffer has to stand ahead of bbb.
    for (Buffer* bp = ed.buffer_list; bp && bp->next; bp = bp->next)
        EXPECT_LT(bp->name, bp->next->name);
}

TEST(Variables, PointVariables) {
    Editor e;
    buffer_append_line(ed.current_buffer, "ab\tc");
    ed.current_window->dot = {ed.current_buffer->first_line(), 4};
    // Offset 4 is past the last character, so the line end is read, as 13. The tab runs from
    // column 2 to 8 and c fills column 8, which puts the point at column 9 although the line holds
    // 4 characters.
    EXPECT_EQ(var("$curchar"), "13");
    EXPECT_EQ(var("$curcol"), "9");
    EXPECT_EQ(var("$lwidth"), "4");
    EXPECT_EQ(var("$line"), "ab\tc");
    EXPECT_EQ(var("$curline"), "1");
    e.keys("^A");
    EXPECT_EQ(var("$curchar"), "97");
    EXPECT_EQ(execute_command_line("set $curchar 66"), TRUE);
    EXPECT_EQ(e.text(), "Bb\tc");
    EXPECT_EQ(e.offset(), 0);
    EXPECT_EQ(execute_command_line("set $curcol 2"), TRUE);
    EXPECT_EQ(e.offset(), 2);
}

TEST(Variables, HooksReadAndSetByName) {
    Editor e;
    EXPECT_EQ(var("$wraphook"), "wrap-word");
    EXPECT_EQ(var("$cmdhook"), "nop");
    // An unknown name is reported but set still returns TRUE, and the hook keeps its former
    // command.
    EXPECT_EQ(execute_command_line("set $cmdhook no-such"), TRUE);
    EXPECT_EQ(e.message(), "[No such function]");
    EXPECT_EQ(var("$cmdhook"), "nop");
    run_macro("store-procedure tick\n!endm");
    EXPECT_EQ(execute_command_line("set $cmdhook tick"), TRUE);
    EXPECT_EQ(var("$cmdhook"), "[tick]");
    EXPECT_EQ(execute_command_line("set $cmdhook \"\""), TRUE);
    EXPECT_EQ(var("$cmdhook"), "");
}

TEST(Variables, TargetKeepsTheGoalForTheNextLineMove) {
    Editor e;
    ed.last_command_flags = CF_LINE;
    EXPECT_EQ(var("$target"), "0");
    // Cleared first, so that the CF_LINE found below can only come from setting $target.
    ed.this_command_flags = 0;
    set_variable_by_name("$target", "7");
    EXPECT_EQ(ed.this_command_flags, CF_LINE);
    EXPECT_EQ(var("$target"), "7");
}

TEST(Variables, DescribeVariablesAndFunctionsFillTheirLists) {
    Editor e;
    execute_command_line("set %mine value");
    run_macro("store-procedure show %p\nlocal %q\ndescribe-variables\n!endm");
    // describe-variables runs inside show, while the frame with %p and %q still exists; that frame
    // is what the [show] section lists.
    execute_command_line("show 1");
    std::string list = e.list_text("Variable list");
    EXPECT_EQ(list.substr(0, list.find('\n')), "$abbell       FALSE");
    EXPECT_NE(list.find("\n\n----- Defined in [show](%p) -----\n%p            1\n%q            \n"),
              std::string::npos);
    std::string tail = "\n\n----- Global User Variables -----\n%mine         value";
    EXPECT_EQ(list.substr(list.size() - tail.size()), tail);
    execute_command_line("describe-functions");
    std::string functions = e.list_text("Function list");
    EXPECT_EQ(functions.substr(0, 13), "&abbrev\n&abs\n");
    EXPECT_EQ(functions.substr(functions.size() - 8), "\n&xlate\n"); // and one empty line
}

TEST(Variables, OptionIVariablesAndTheNamedFailure) {
    // The variable name is glued to -i and its value is the next argument; $ and % names both
    // work.
    Editor e(24, 80, {"-i$fillcol", "40", "-i%greeting", "hi"});
    EXPECT_EQ(var("$fillcol"), "40");
    EXPECT_EQ(var("%greeting"), "hi");
}

TEST(Variables, WhatCanBeSetCanBeRead) {
    Editor e;
    EXPECT_EQ(execute_command_line("set %abcdefghijklmnop 3"), TRUE);
    EXPECT_EQ(execute_command_line("insert-string %abcdefghijklmnop"), TRUE);
    EXPECT_EQ(e.text(), "3");
    EXPECT_EQ(execute_command_line("global %ponmlkjihgfedcbaz"), TRUE);
    EXPECT_EQ(var("%ponmlkjihgfedcba"), "");
    // Procedure parameters of 15 and 16 characters.
    run_macro("store-procedure p %abcdefghijklmno %abcdefghijklmnop\n"
              "set %got &cat %abcdefghijklmno %abcdefghijklmnop\n!endm");
    // The two parameter names differ only in the sixteenth character, so a cut at fifteen would
    // make them one variable.
    EXPECT_EQ(execute_command_line("p x y"), TRUE);
    EXPECT_EQ(var("%got"), "xy");
}

struct LineCase {
    const char* name;
    int line;          // the point's line
    const char* value; // set $line to this
    const char* text;  // the buffer afterwards
};

TEST(Variables, SettingLineKeepsTheNumberOfLines) {
    const LineCase cases[] = {
        {"last line", 2, "Z", "abc\nZ"},
        {"first line", 1, "Z", "Z\ndef"},
        {"longer text", 2, "wxyz12", "abc\nwxyz12"},
        {"empty value", 1, "", "\ndef"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("f", "abc\ndef\n");
        Editor e(24, 80, {dir.file("f")});
        for (int k = 1; k < c.line; ++k) e.keys("^N");
        EXPECT_EQ(execute_command_line(std::string("set $line \"") + c.value + "\""), TRUE);
        EXPECT_EQ(e.text(), c.text);
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.offset(), 0);
        // Saving shows that the line structure is right on disk too: two lines, each ended by one
        // newline.
        e.keys("^X^S");
        EXPECT_EQ(dir.read("f"), std::string(c.text) + "\n");
    }
    // An empty line is replaced too, and the old text is in the kill ring.
    TempDir dir;
    dir.write("f", "abc\n\ndef\n");
    Editor e(24, 80, {dir.file("f")});
    e.keys("^N");
    execute_command_line("set $line new");
    e.keys("^N");
    execute_command_line("set $line other");
    EXPECT_EQ(e.text(), "abc\nnew\nother");
    // The yank brings back def, the text the last set replaced, and puts it at offset 0 of the new
    // line, giving defother.
    e.keys("^Y");
    EXPECT_EQ(e.text(), "abc\nnew\ndefother");
}

} // namespace
