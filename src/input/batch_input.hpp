// Batch mode's keyboard: raw key bytes read from a descriptor as the editor
// needs them (so nothing is read before start-up has wiped the -k key from
// the arguments), turned into the input byte protocol.
//
// Each byte is a key as a keyboard sends it. A NUL byte starts the
// protocol's escape, NUL, flag byte, character (a mouse event: NUL, flag
// byte, column, row, event letter), only when the byte after it is a flag
// byte the editor's keys use; otherwise, and at the end of the input, the
// NUL is the key ^@ (Control-Space) by itself and the bytes after it are
// keys of their own.
#pragma once
#include <string>
#include <string_view>

class BatchInput {
  public:
    explicit BatchInput(int fd) : fd_(fd) {}
    // Appends protocol bytes to out; waits for input when `wait` is set,
    // otherwise takes only what is there. False once the input has ended
    // and everything was delivered.
    bool read(std::string& out, bool wait);

    // The translation alone, for what has come so far; an escape left
    // incomplete is kept unless the input has ended.
    void translate(std::string_view bytes, bool at_end, std::string& out);

  private:
    int fd_;
    bool ended_ = false;
    std::string held_; // the start of an escape still waiting for its bytes
};

// Whether b is a flag byte of the escape (and how many bytes follow it).
int escape_tail_length(unsigned char b);
