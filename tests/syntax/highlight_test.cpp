// Highlighting seen on the headless terminal: the colour each class of
// text gets in each language, recolouring after edits that change rows
// below, incremental parses against a parse from scratch, $filetype,
// $syntax and the size limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/editor.hpp"
#include "core/line.hpp"
#include "display/update.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"
#include "macro/macro.hpp"
#include "support/editor_fixture.hpp"
#include "syntax/grammar_table.hpp"
#include "syntax/syntax.hpp"

namespace {

constexpr int RED = 1, GREEN = 2, MAGENTA = 5, CYAN = 6, GREY = 7, LBLUE = 12, LMAGENTA = 13;

// "The next redisplay" after a change: the reparse after an edit (and a
// first parse that ran out of time) runs in the idle work of the command
// loop, and the redisplay after it shows the new colours.
void settle() {
    update_display(true);
    while (syntax_idle_work()) update_display(true);
}

void redraw() {
    mark_all_windows(UPD_HARD | UPD_MODE);
    settle();
}

// The foreground of the first cell of `needle` on the screen, -1 if absent.
int colour_of(Editor& e, const std::string& needle, int skip = 0) {
    for (int r = 0; r < 22; ++r) {
        std::string row = e.row(r);
        for (size_t at = row.find(needle); at != std::string::npos; at = row.find(needle, at + 1))
            if (skip-- == 0) return e.terminal().cell(r, static_cast<int>(at)).fore;
    }
    return -1;
}

// Without grammars (a build on a machine that could not fetch them) there
// is nothing to colour: those cases have nothing to check.
#define SKIP_WITHOUT_GRAMMARS()                                                                    \
    do {                                                                                           \
        if (!built_in_grammars || !built_in_grammars->name)                                        \
            GTEST_SKIP() << "built without grammars";                                              \
    } while (0)

struct ClassCase {
    const char* file;
    const char* text;
    const char* needle;
    int colour;
};

class CaptureColour : public ::testing::TestWithParam<ClassCase> {};

TEST_P(CaptureColour, OnScreen) {
    SKIP_WITHOUT_GRAMMARS();
    const ClassCase& c = GetParam();
    TempDir dir;
    dir.write(c.file, c.text);
    Editor e(24, 80, {dir.file(c.file)});
    redraw();
    EXPECT_EQ(colour_of(e, c.needle), c.colour) << c.file << ": " << c.needle;
}

const char* const c_text = "#include <stdio.h>\n/* note */\nint main(void) {\n"
                           "    return printf(\"hi\") + 42;\n}\n";
const char* const cpp_text = "namespace app {\n// note\nauto s = R\"(raw \" text)\";\n"
                             "class Point { int x = 7; };\n}\n";
const char* const py_text =
    "#!/usr/bin/env python3\n# note\ndef f():\n    return 'str', 42, None\n";
const char* const js_text = "// note\nfunction f() {\n  return `tpl` + 42 + true;\n}\n";
const char* const json_text = "{\"key\": \"val\", \"n\": 12, \"b\": false}\n";
const char* const sh_text = "#!/bin/sh\n# note\nif true; then echo \"str\"; fi\n";
const char* const make_text = "# note\nall: main.o\n\tcc -o all main.o\n";
const char* const rust_text = "// note\nfn main() { let x: i32 = 42; let s = \"str\"; }\n";
const char* const go_text = "// note\npackage main\nfunc f() int { return 42 }\nvar s = \"str\"\n";
const char* const yaml_text = "# note\nkey: \"str\"\nn: 42\n";
const char* const md_text = "# Title\n\nSome text.\n\n```\ncode\n```\n";

INSTANTIATE_TEST_SUITE_P(
    Languages, CaptureColour,
    ::testing::Values(
        ClassCase{"a.c", c_text, "#include", LMAGENTA},
        ClassCase{"a.c", c_text, "<stdio.h>", GREEN}, ClassCase{"a.c", c_text, "/* note */", CYAN},
        ClassCase{"a.c", c_text, "int", LBLUE}, ClassCase{"a.c", c_text, "return", MAGENTA},
        ClassCase{"a.c", c_text, "\"hi\"", GREEN}, ClassCase{"a.c", c_text, "42", RED},
        ClassCase{"a.c", c_text, "main", GREY}, ClassCase{"a.cpp", cpp_text, "namespace", MAGENTA},
        ClassCase{"a.cpp", cpp_text, "// note", CYAN},
        ClassCase{"a.cpp", cpp_text, "R\"(raw", GREEN},
        ClassCase{"a.cpp", cpp_text, "text)\"", GREEN},
        ClassCase{"a.cpp", cpp_text, "class", MAGENTA}, ClassCase{"a.cpp", cpp_text, "7", RED},
        ClassCase{"script", py_text, "# note", CYAN}, ClassCase{"script", py_text, "def", MAGENTA},
        ClassCase{"script", py_text, "'str'", GREEN}, ClassCase{"script", py_text, "42", RED},
        ClassCase{"script", py_text, "None", RED}, ClassCase{"a.js", js_text, "// note", CYAN},
        ClassCase{"a.js", js_text, "function", MAGENTA}, ClassCase{"a.js", js_text, "`tpl`", GREEN},
        ClassCase{"a.js", js_text, "42", RED}, ClassCase{"a.json", json_text, "\"val\"", GREEN},
        ClassCase{"a.json", json_text, "12", RED}, ClassCase{"a.json", json_text, "false", RED},
        ClassCase{"run", sh_text, "# note", CYAN}, ClassCase{"run", sh_text, "if", MAGENTA},
        ClassCase{"run", sh_text, "\"str\"", GREEN},
        ClassCase{"Makefile", make_text, "# note", CYAN},
        ClassCase{"a.rs", rust_text, "// note", CYAN}, ClassCase{"a.rs", rust_text, "fn", MAGENTA},
        ClassCase{"a.rs", rust_text, "i32", LBLUE}, ClassCase{"a.rs", rust_text, "\"str\"", GREEN},
        ClassCase{"a.go", go_text, "// note", CYAN}, ClassCase{"a.go", go_text, "func", MAGENTA},
        ClassCase{"a.go", go_text, "\"str\"", GREEN}, ClassCase{"a.go", go_text, "42", RED},
        ClassCase{"a.yaml", yaml_text, "# note", CYAN},
        ClassCase{"a.yaml", yaml_text, "\"str\"", GREEN},
        ClassCase{"a.md", md_text, "Title", MAGENTA}),
    // Names that say what is checked: the file's type and the index.
    [](const ::testing::TestParamInfo<ClassCase>& info) {
        std::string name = info.param.file;
        name = name.substr(name.find('.') + 1) + "_" + std::to_string(info.index);
        return name;
    });

// The third line closes a comment that nothing opens yet.
const char* const five_lines = "int a;\nint b;\nint c; */\nint d;\nint e;\n";

TEST(Highlight, CommentOpenedAndClosedRecoloursTheRowsBelow) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    dir.write("t.c", five_lines);
    Editor e(24, 80, {dir.file("t.c")});
    settle();
    for (int r : {0, 1, 3, 4}) EXPECT_EQ(e.terminal().cell(r, 0).fore, LBLUE) << r;
    e.keys("/*");
    settle();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(e.terminal().cell(r, 4).fore, CYAN) << r;
    for (int r = 3; r < 5; ++r) EXPECT_EQ(e.terminal().cell(r, 0).fore, LBLUE) << r;
    e.keys("BS BS");
    settle();
    for (int r : {0, 1, 3, 4}) EXPECT_EQ(e.terminal().cell(r, 0).fore, LBLUE) << r;
}

// Both windows on the buffer take the new colours: the second one's rows
// were coloured by the old tree too.
TEST(Highlight, CommentOpenedRecoloursEveryWindowOnTheBuffer) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    dir.write("t.c", five_lines);
    Editor e(24, 80, {dir.file("t.c")});
    e.keys("^X 2");
    settle();
    const int second = 11; // the lower window's first row
    ASSERT_EQ(e.row(second), "int a;");
    EXPECT_EQ(e.terminal().cell(second + 1, 0).fore, LBLUE);
    e.keys("/*");
    settle();
    for (int top : {0, second})
        for (int r = 0; r < 3; ++r) EXPECT_EQ(e.terminal().cell(top + r, 4).fore, CYAN) << top + r;
}

struct Snapshot {
    std::vector<std::u32string> text;
    std::vector<std::vector<int>> fore;
};

Snapshot snap(Editor& e) {
    Snapshot s;
    for (int r = 0; r < 23; ++r) {
        std::u32string t;
        std::vector<int> f;
        for (int c = 0; c < 80; ++c) {
            t += e.terminal().cell(r, c).ch;
            f.push_back(e.terminal().cell(r, c).fore * 2 + e.terminal().cell(r, c).reverse);
        }
        s.text.push_back(t);
        s.fore.push_back(f);
    }
    return s;
}

// The screen equals what a parse from scratch and a full redraw show (the
// type set again drops the tree).
void expect_as_parsed_from_scratch(Editor& e, const char* type = "c") {
    Snapshot incremental = snap(e);
    set_buffer_file_type(ed.current_buffer, "");
    set_buffer_file_type(ed.current_buffer, type);
    mark_screen_garbage();
    redraw();
    Snapshot fresh = snap(e);
    for (int r = 0; r < 23; ++r) {
        EXPECT_EQ(incremental.text[r], fresh.text[r]) << r;
        EXPECT_EQ(incremental.fore[r], fresh.fore[r]) << r;
    }
}

// Random typing, deleting, splitting and joining with a redisplay after
// each: the screen then equals what a parse from scratch and a full redraw
// show. The JSON text is broken from the start, so every reparse starts
// from a tree that holds an error.
struct RandomEditCase {
    const char* file;
    const char* type;
    std::string line; // one row of the text; '#' stands for its number
    std::vector<const char*> pieces;
};

class RandomEdits : public ::testing::TestWithParam<RandomEditCase> {};

TEST_P(RandomEdits, MatchAFreshParseAndFullRedraw) {
    SKIP_WITHOUT_GRAMMARS();
    const RandomEditCase& c = GetParam();
    TempDir dir;
    std::string text;
    for (int i = 0; i < 60; ++i)
        for (char ch : c.line) text += ch == '#' ? std::to_string(i) : std::string(1, ch);
    dir.write(c.file, text);
    Editor e(24, 80, {dir.file(c.file)});
    std::mt19937 rng(7);
    for (int step = 0; step < 400; ++step) {
        std::string keys;
        switch (rng() % 6) {
        case 0:
            keys = std::string("ESC ") + std::to_string(rng() % 10 + 1) + " FNN";
            break;
        case 1:
            keys = "FNP";
            break;
        case 2:
            keys = std::string("ESC ") + std::to_string(rng() % 20 + 1) + " FNF";
            break;
        case 3:
            keys = "^D";
            break;
        case 4:
            keys = "BS";
            break;
        default: {
            std::string p = c.pieces[rng() % c.pieces.size()];
            keys = p == "\r" ? "RET" : p;
        }
        }
        e.keys(keys);
        settle();
    }
    expect_as_parsed_from_scratch(e, c.type);
}

INSTANTIATE_TEST_SUITE_P(
    Highlight, RandomEdits,
    ::testing::Values(RandomEditCase{"r.c",
                                     "c",
                                     "int f#(void) { return \"s\" /* c */ + #; }\n",
                                     {"/*", "*/", "\"", "x", " ", "{", "}", "//", "\r", "'"}},
                      RandomEditCase{"r.json",
                                     "json",
                                     "{\"k#\": [1, \"s\", {\"a\": true}], \n",
                                     {"{", "}", "[", "]", "\"", ":", ",", "x", "1", "\r"}}),
    [](const auto& info) { return std::string(info.param.type); });

// In a large file a key is drawn at once and the reparse runs in idle
// time: after the idle parse the rows below take the new colours, and
// after more keys the screen equals a parse from scratch.
TEST(Highlight, LongReparseWaitsForIdleTime) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    std::string text;
    for (int i = 0; i < 6000; ++i)
        text += "int f" + std::to_string(i) + "(void) { return " + std::to_string(i) + "; }" +
                (i == 4 ? " */\n" : "\n");
    dir.write("big.c", text);
    Editor e(24, 80, {dir.file("big.c")});
    settle();
    e.keys("x BS");
    settle();
    e.keys("/*");
    update_display(true);
    EXPECT_EQ(e.row(0).substr(0, 6), "/*int ");
    settle();
    for (int r = 0; r < 5; ++r) EXPECT_EQ(e.terminal().cell(r, 2).fore, CYAN) << r;
    std::mt19937 rng(3);
    const char* pieces[] = {"*/", "\"", "RET", "^D", "BS", "FNN", "x"};
    for (int step = 0; step < 12; ++step) {
        e.keys(pieces[rng() % 7]);
        update_display(true);
    }
    settle();
    expect_as_parsed_from_scratch(e);
}

// The rows a change makes are drawn before any reparse (which waits for
// the idle time), from the colours their text had: typed bytes inside a
// comment, the halves of a split comment line and a join back are coloured
// as the text around them, and the rows below keep theirs; after the idle
// reparse the screen equals a parse from scratch.
TEST(Highlight, KeyIsDrawnWithTheColoursItsTextHad) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "int f" + std::to_string(i) + "(void) { return " + std::to_string(i) + "; } /* c" +
                std::to_string(i) + " */\n";
    dir.write("t.c", text);
    Editor e(24, 80, {dir.file("t.c")});
    settle();
    auto fore = [&](int r, const std::string& needle) {
        const size_t at = e.row(r).find(needle);
        return at == std::string::npos ? -1 : e.terminal().cell(r, static_cast<int>(at)).fore;
    };
    // The primitives, not keys: the command loop would reparse after each.
    e.keys("^E ^B ^B ^B");
    line_insert(20, 'z');
    update_display(true);
    EXPECT_EQ(fore(0, "zzzz"), CYAN);
    EXPECT_EQ(fore(0, "return"), MAGENTA);
    EXPECT_EQ(fore(1, "int"), LBLUE);
    line_newline();
    update_display(true);
    EXPECT_EQ(fore(0, "/* c0"), CYAN);
    EXPECT_EQ(fore(1, " */"), CYAN);
    EXPECT_EQ(fore(2, "int"), LBLUE);
    EXPECT_EQ(fore(2, "return"), MAGENTA);
    line_delete(-1, FALSE);
    update_display(true);
    EXPECT_EQ(e.row(0).substr(e.row(0).size() - 6), "zzz */");
    EXPECT_EQ(fore(0, "zzz */"), CYAN);
    EXPECT_EQ(fore(1, "int"), LBLUE);
    settle();
    expect_as_parsed_from_scratch(e);
}

// Thousands of edits between two redisplays (a macro, a buffer no window
// shows) reach the tree in order, however many are kept back.
TEST(Highlight, ManyEditsBeforeARedisplayAllReachTheTree) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    dir.write("t.c", five_lines);
    Editor e(24, 80, {dir.file("t.c")});
    settle();
    for (int i = 0; i < 6000; ++i) {
        line_insert(1, i % 7 == 0 ? '"' : 'x');
        if (i % 3 == 0) line_delete(-1, FALSE);
        if (i % 2) line_newline();
    }
    line_insert_string("/*");
    settle();
    expect_as_parsed_from_scratch(e);
}

// Random typing, deleting, splitting, joining and moving with the
// primitives, so that no idle reparse comes between them (the command loop
// would run one after each key), and a redisplay now and then: after the
// idle reparse the screen equals a parse from scratch.
TEST(Highlight, EditsWithoutIdleTimeBetweenThemMatchAFreshParse) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    std::string text;
    for (int i = 0; i < 40; ++i) text += "int f" + std::to_string(i) + "(void) { return 1; }\n";
    dir.write("p.c", text);
    Editor e(24, 80, {dir.file("p.c")});
    settle();
    const char typed[] = "x/*\"{ ";
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::mt19937 rng(seed);
        for (int step = 0; step < 300; ++step) {
            switch (rng() % 8) {
            case 0:
                forward_character(TRUE, static_cast<int>(rng() % 5));
                break;
            case 1:
                backward_character(TRUE, static_cast<int>(rng() % 5));
                break;
            case 2:
                line_delete(rng() % 2 ? 1 : -1, FALSE);
                break;
            case 3:
                if (rng() % 4 == 0) line_newline();
                break;
            default:
                line_insert(1, typed[rng() % (sizeof typed - 1)]);
            }
            if (step % 50 == 0) update_display(true);
        }
        settle();
        expect_as_parsed_from_scratch(e);
    }
}

TEST(Highlight, RegionAndModeLineDrawOverColours) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    dir.write("t.c", c_text);
    Editor e(24, 80, {dir.file("t.c")});
    e.keys("^S return ESC");
    redraw();
    const int col = static_cast<int>(e.row(3).find("return"));
    for (int c = col; c < col + 6; ++c) {
        EXPECT_TRUE(e.terminal().cell(3, c).reverse) << c;
        EXPECT_EQ(e.terminal().cell(3, c).fore, GREY)
            << c; // the region's colours, not the keyword's
    }
    EXPECT_EQ(e.terminal().cell(22, 0).fore, GREY); // the mode line keeps its colours
    EXPECT_TRUE(e.terminal().cell(22, 0).reverse);
}

TEST(Highlight, SyntaxOffShowsOneColour) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    dir.write("t.c", c_text);
    Editor e(24, 80, {dir.file("t.c")});
    redraw();
    EXPECT_EQ(colour_of(e, "return"), MAGENTA);
    set_syntax_enabled(false);
    settle();
    EXPECT_EQ(colour_of(e, "return"), GREY);
    EXPECT_EQ(colour_of(e, "\"hi\""), GREY);
}

TEST(Highlight, FileTypeReadSetAndCleared) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    dir.write("notes", "int x = 42;\n");
    Editor e(24, 80, {dir.file("notes")});
    redraw();
    EXPECT_EQ(buffer_file_type(ed.current_buffer), "");
    EXPECT_EQ(colour_of(e, "int"), GREY);
    e.keys("M-X set RET $filetype RET c RET");
    settle();
    EXPECT_EQ(buffer_file_type(ed.current_buffer), "c");
    EXPECT_EQ(colour_of(e, "int"), LBLUE);
    e.keys("M-X set RET $filetype RET RET");
    settle();
    EXPECT_EQ(colour_of(e, "int"), GREY);
    EXPECT_EQ(set_buffer_file_type(ed.current_buffer, "cobol"), FALSE);
    EXPECT_EQ(e.message(), "%No such file type: cobol");
}

// An editor built without grammars (an empty table stands for one): the
// first file of a known type says so, once, and nothing is coloured.
TEST(Highlight, BuiltWithoutGrammarsSaysSoOnce) {
    static const GrammarEntry none[] = {{nullptr, nullptr, nullptr}};
    struct NoGrammars {
        const GrammarEntry* saved = built_in_grammars;
        NoGrammars() { built_in_grammars = none; }
        ~NoGrammars() { built_in_grammars = saved; }
    } no_grammars;
    TempDir dir;
    dir.write("t.c", c_text);
    dir.write("u.py", "def f():\n    return 1\n");
    Editor e(24, 80, {dir.file("t.c")});
    redraw();
    EXPECT_EQ(colour_of(e, "return"), GREY);
    const std::string notice = "[No highlighting: this editor was built without grammars]";
    EXPECT_EQ(e.message(), notice);
    const auto told = std::count(e.messages().begin(), e.messages().end(), notice);
    e.type(Editor::encode_script("^X^F") + dir.file("u.py") + "\r");
    redraw();
    EXPECT_EQ(buffer_file_type(ed.current_buffer), "python");
    EXPECT_EQ(colour_of(e, "return"), GREY);
    EXPECT_EQ(std::count(e.messages().begin(), e.messages().end(), notice), told);
}

TEST(Highlight, ThemeChangesAClassColour) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    dir.write("t.c", c_text);
    Editor e(24, 80, {dir.file("t.c")});
    EXPECT_EQ(set_syntax_theme("keyword=LRED comment=DEFAULT"), TRUE);
    redraw();
    EXPECT_EQ(colour_of(e, "return"), 9);
    EXPECT_EQ(colour_of(e, "/* note */"), GREY);
    EXPECT_EQ(set_syntax_theme("keyword=PINK"), FALSE);
    EXPECT_NE(syntax_theme_text().find("keyword=LRED"), std::string::npos);
    EXPECT_EQ(set_syntax_theme(""), TRUE);
    redraw();
    EXPECT_EQ(colour_of(e, "return"), MAGENTA);
}

TEST(Highlight, LongLineIsNotParsedAndSaysSoOnce) {
    SKIP_WITHOUT_GRAMMARS();
    TempDir dir;
    dir.write("big.c", "int a;\n/* " + std::string(100001, 'x') + " */\n");
    Editor e(24, 80, {dir.file("big.c")});
    redraw();
    EXPECT_EQ(e.message(), "[Not highlighted: a line over 100000 bytes]");
    const size_t told = e.messages().size();
    e.keys("x ^N y");
    redraw();
    EXPECT_EQ(colour_of(e, "int"), GREY);
    EXPECT_EQ(e.messages().size(), told);
}

struct TypeCase {
    const char* name;
    const char* first_line;
    const char* type;
};

TEST(FileType, FromNameAndInterpreterLine) {
    const TypeCase cases[] = {
        {"/src/x.c", "", "c"},
        {"x.h", "", "c"},
        {"x.cc", "", "cpp"},
        {"a/b/x.hpp", "", "cpp"},
        {"x.py", "", "python"},
        {"x.mjs", "", "javascript"},
        {"x.json", "", "json"},
        {"x.sh", "", "bash"},
        {".bashrc", "", "bash"},
        {"Makefile", "", "make"},
        {"GNUmakefile", "", "make"},
        {"rules.mk", "", "make"},
        {"x.rs", "", "rust"},
        {"x.go", "", "go"},
        {"x.yml", "", "yaml"},
        {"README.md", "", "markdown"},
        {"x.C", "", ""},
        {"notes", "", ""},
        {"tool", "#!/bin/sh", "bash"},
        {"tool", "#! /bin/bash -e", "bash"},
        {"tool", "#!/usr/bin/env python3", "python"},
        {"tool", "#!/usr/bin/python3.11", "python"},
        {"tool", "#!/usr/bin/env -S node --x", "javascript"},
        {"tool", "#!/usr/bin/perl", ""},
        {"tool", "# not a #! line", ""},
        {"x.c", "#!/bin/sh", "c"},
    };
    for (const TypeCase& c : cases)
        EXPECT_EQ(detect_file_type(c.name, c.first_line), c.type) << c.name << " " << c.first_line;
}

TEST(FileType, InterpreterLineTypedIntoANewBuffer) {
    SKIP_WITHOUT_GRAMMARS();
    Editor e;
    e.type("#!/bin/sh\recho \"hi\"\r");
    settle();
    EXPECT_EQ(buffer_file_type(ed.current_buffer), "bash");
    EXPECT_EQ(colour_of(e, "\"hi\""), GREEN);
}

} // namespace
