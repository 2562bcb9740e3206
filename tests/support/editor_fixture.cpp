/*
 * Drives one editor through process-wide state: the constructor resets that state, installs a
 * headless terminal and a message listener, then starts the editor. The input methods turn their
 * argument into protocol bytes, feed them to the terminal and call run, which executes the command
 * loop and then checks the invariants. The accessors read the globals and the terminal's cells, so
 * two Editor objects must not be alive at once. TempDir is independent and owns a directory on
 * disk.
 */
#include "support/editor_fixture.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "command/loop.hpp"
#include "core/alloc.hpp"
#include "core/editor.hpp"
#include "core/invariants.hpp"
#include "display/message.hpp"
#include "display/terminal.hpp"
#include "display/window.hpp"
#include "edit/motion.hpp"
#include "files/sysio.hpp"

namespace {
// Tests never read the developer's own startup file: HOME is an empty
// directory unless a test points it elsewhere.
const bool hermetic_home = [] {
    std::string base = std::filesystem::temp_directory_path().string() + "/quorvex-home-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable array with a closing null.
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (::mkdtemp(name.data())) ::setenv("HOME", name.data(), 1);
    // The value is only a carrier: initializing the constant runs the lambda for its effect on the
    // environment.
    return true;
}();
std::vector<std::string> message_log;
void log_message(const std::string& text) {
    message_log.push_back(text);
}
} // namespace

Editor::Editor(int rows, int cols, std::vector<std::string> args) {
    reset_editor_state();
    message_log.clear();
    // Set before start_editor, so that messages written during startup are logged too.
    message_listener = log_message;
    terminal_ = new HeadlessTerminal(rows, cols);
    term = terminal_;
    std::vector<std::string> argv_text{"quorvex"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once argv_text is complete, since growing it could move the strings.
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The closing null is not counted: without extra arguments argv has two entries and argc is 1.
    EXPECT_EQ(start_editor(static_cast<int>(argv.size()) - 1, argv.data()), TRUE);
    EXPECT_EQ(check_invariants(), "");
}

Editor::~Editor() {
    // The editor shuts down while its terminal still exists; only then is the terminal deleted and
    // the global pointer cleared.
    shutdown_editor();
    delete terminal_;
    term = nullptr;
    message_listener = nullptr;
    reset_editor_state();
}

std::string Editor::encode(KeyCode k) {
    int flags = k & 0xff00, ch = k & 0xff;
    if (flags == 0) return std::string(1, static_cast<char>(ch));
    if (flags == K_CTRL) {
        // Flipping bit 0x40 gives the control byte: 'F' (0x46) becomes 0x06 and '?' (0x3f) becomes
        // 0x7f.
        int raw = ch ^ 0x40;
        if (ch == ' ') raw = 0;
        if (raw < 0x20 || raw == 0x7f) {
            // Zero cannot stand for itself because it introduces the three-byte form below, so
            // that key is sent in the long form.
            if (raw != 0) return std::string(1, static_cast<char>(raw));
        }
    }
    std::string s(1, '\0');
    s += static_cast<char>(flags >> 8);
    s += static_cast<char>(ch);
    return s;
}

std::string Editor::encode_script(const std::string& script) {
    std::istringstream in(script);
    std::string token, bytes;
    // Blanks only separate tokens: "5 0" yields the two bytes 50, and a typed blank needs SPC.
    while (in >> token) {
        if (token == "ESC")
            bytes += '\x1b';
        else if (token == "SPC")
            bytes += ' ';
        else if (token == "RET")
            bytes += '\r';
        else if (token == "TAB")
            bytes += '\t';
        else if (token == "DEL")
            bytes += '\x7f';
        else if (token == "BS")
            bytes += '\b';
        else if (token.size() > 1 &&
                 (token[0] == '^' || token.rfind("M-", 0) == 0 || token.rfind("FN", 0) == 0 ||
                  token.rfind("A-", 0) == 0 || token.rfind("S-", 0) == 0)) {
            KeyCode k = text_to_key(token);
            // ^X^F and ^Xx are typed as the prefix key and then the key.
            if (k & K_CTLX) {
                bytes += '\x18';
                // With the flag left in, encode would choose the three-byte form; without it, ^X^F
                // becomes the bytes 0x18 0x06.
                k &= ~K_CTLX;
            }
            bytes += encode(k);
        } else
            bytes += token;
    }
    return bytes;
}

void Editor::run() {
    if (exited_) return;
    // Whole-suite fault runs (scripts/fault_matrix): while the keys run, the
    // heap refuses every k-th request, or file writes fail after the first n.
    // What a test sets up directly stays outside the faults.
    const char* every = std::getenv("QUORVEX_FAIL_EVERY");
    const char* writes = std::getenv("QUORVEX_FAIL_WRITES");
    if (every) fail_every_allocation(std::atoi(every));
    if (writes) sys_inject_fault(SYS_WRITE, std::atoi(writes), ENOSPC, true);
    int status = run_editor();
    // Faults are lifted before the invariant check, so that they strike only the editor's run.
    if (every) fail_every_allocation(0);
    if (writes) sys_clear_faults();
    // Status -1 without an exit request means the input ran out and the editor can take more;
    // anything else makes later runs return at once.
    if (status != -1 || ed.exit_requested) {
        exited_ = true;
        exit_status_ = status;
    }
    std::string why = check_invariants();
    EXPECT_EQ(why, "") << "after input that ended with the last key";
}

void Editor::keys(const std::string& script) {
    terminal_->feed(encode_script(script));
    run();
}

void Editor::type(const std::string& bytes) {
    terminal_->feed(bytes);
    run();
}

void Editor::key(KeyCode k) {
    terminal_->feed(encode(k));
    run();
}

void Editor::mouse(char event, int col, int row, int flags) {
    std::string s(1, '\0');
    // The flags come already shifted into the low byte, unlike those of a KeyCode. Column and row
    // follow as one raw byte each.
    s += static_cast<char>(0x10 | flags);
    s += static_cast<char>(col);
    s += static_cast<char>(row);
    s += event;
    terminal_->feed(s);
    run();
}

namespace {
std::string lines_of(const Buffer* bp) {
    std::string s;
    // The ring closes at the header, which holds no text. Newlines go between lines only, so "a"
    // followed by an empty line gives "a\n".
    const Line* hp = bp->header_line;
    for (const Line* lp = hp->next(); lp != hp; lp = lp->next()) {
        if (lp != hp->next()) s += '\n';
        s.append(lp->text(), static_cast<size_t>(lp->used()));
    }
    return s;
}
} // namespace

std::string Editor::text() const {
    return lines_of(ed.current_buffer);
}

std::string Editor::text_of(const std::string& name) const {
    // A missing buffer is reported as a marker text, which shows up in the failed comparison.
    Buffer* bp = find_buffer(name, false, 0);
    return bp ? lines_of(bp) : "<no buffer " + name + ">";
}

std::string Editor::list_text(const std::string& name) const {
    std::string s = text_of(name);
    const std::string closing = std::string(42, '-');
    if (s == closing) return "";
    // The size test keeps the subtraction from wrapping below zero. The newline before the dashes
    // goes too: "ab", newline and 42 dashes is 45 bytes, cut to 2.
    if (s.size() > closing.size() &&
        s.compare(s.size() - closing.size() - 1, std::string::npos, "\n" + closing) == 0)
        s.resize(s.size() - closing.size() - 1);
    return s;
}

int Editor::line() const {
    return line_number_of(ed.current_buffer, ed.current_window->dot.line);
}
int Editor::offset() const {
    return ed.current_window->dot.offset;
}
std::string Editor::message() const {
    return last_message;
}
const std::vector<std::string>& Editor::messages() const {
    return message_log;
}
Buffer* Editor::buffer() const {
    return ed.current_buffer;
}

std::string Editor::row(int r) const {
    std::string s = terminal_->row_text(r);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TempDir::TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/quorvex-test-XXXXXX";
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    path_ = name.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away the directory's permissions, which would stop the removal. Errors
    // go to ec because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
}

std::string TempDir::read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
