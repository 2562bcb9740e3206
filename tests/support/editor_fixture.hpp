// A fresh editor on a headless terminal for each test, driven by key
// scripts written with the key names of key_to_text:
//   keys("ESC 5 0 ^F")   tokens separated by blanks; a token that names a key
//                        with flags (^F, M-X, ^X^S, FNP, A-S) is that key,
//                        ESC SPC RET TAB DEL BS are those bytes, anything
//                        else is typed character by character
//   type("any text")     the bytes as they are, blanks included
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/buffer.hpp"
#include "display/headless_terminal.hpp"
#include "input/keys.hpp"

class Editor {
  public:
    explicit Editor(int rows = 24, int cols = 80, std::vector<std::string> args = {});
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    void keys(const std::string& script);
    void type(const std::string& bytes);
    void key(KeyCode k); // one key in the byte protocol
    void mouse(char event, int col, int row, int flags = 0);
    void run(); // runs the loop until the input is used up

    std::string text() const; // lines joined with "\n"
    std::string text_of(const std::string& buffer_name) const;
    // A list buffer's text without the closing line a pop-up leaves in it.
    std::string list_text(const std::string& buffer_name) const;
    int line() const;                                 // point's line number, 1-based
    int offset() const;                               // point's byte offset
    std::string message() const;                      // the last message written
    const std::vector<std::string>& messages() const; // every message since the editor started
    std::string row(int r) const;                     // terminal row, trailing blanks removed
    Buffer* buffer() const;
    bool exited() const { return exited_; }
    int exit_status() const { return exit_status_; }
    HeadlessTerminal& terminal() { return *terminal_; }

    static std::string encode(KeyCode k); // a key as protocol bytes
    static std::string encode_script(const std::string& script);

  private:
    HeadlessTerminal* terminal_;
    bool exited_ = false;
    int exit_status_ = 0;
};

// A temporary directory removed with its contents at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

  private:
    std::string path_;
};
