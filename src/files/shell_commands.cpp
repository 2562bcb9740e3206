// The commands that hand control to other programs: an interactive shell,
// a command line, a program started directly, a command's output shown in
// the buffer "command", and the current buffer passed through a filter.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "files/child.hpp"
#include "files/files.hpp"
#include "files/filter_text.hpp"
#include "input/input.hpp"
#include "macro/macro.hpp"

namespace {

// The whole command line as one command for the shell, so that a redirection
// added after it applies to all of "a; b" or "a && b", not to b alone. The
// line end lets a trailing comment in the line do no harm.
std::string as_one_command(const std::string& line) {
    return "{ " + line + "\n}";
}

} // namespace

namespace {

constexpr int NLINE = 256;

// The row above the message line, where the child's output starts.
int output_row() {
    return term->last_row > 0 ? term->last_row - 1 : 0;
}

std::vector<std::string> split_at_blanks(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A renamed buffer moves to its place in the sorted buffer list.
void rename_buffer(Buffer* bp, const std::string& name) {
    Buffer** link = &ed.buffer_list;
    while (*link != bp) link = &(*link)->next;
    *link = bp->next;
    bp->name = name;
    link = &ed.buffer_list;
    while (*link && (*link)->name <= name) link = &(*link)->next;
    bp->next = *link;
    *link = bp;
}

bool shown_on_this_screen(Buffer* bp) {
    for (Window* wp = ed.window_list; wp; wp = wp->next)
        if (wp->buffer == bp) return true;
    return false;
}

// Removes the temporary files when the command is done, whichever way.
struct TempFiles {
    std::vector<std::string> names;
    ~TempFiles() {
        for (const std::string& name : names) ::unlink(name.c_str());
    }
};

} // namespace

int i_shell(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    hand_terminal_over(term->last_row);
    run_child({shell});
    take_terminal_back(false);
    return TRUE;
}

int shell_command(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    std::string line;
    int status = prompt_line("!", line, NLINE);
    if (status != TRUE) return status;
    hand_terminal_over(output_row());
    run_shell_line(line);
    take_terminal_back(!answering_from_macro());
    return TRUE;
}

int execute_program(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    std::string line;
    int status = prompt_line("$", line, NLINE);
    if (status != TRUE) return status;
    std::vector<std::string> argv = split_at_blanks(line);
    if (argv.empty()) return TRUE;
    // A name without a '/' is looked for along the command-file path first,
    // then along PATH by exec itself.
    if (argv[0].find('/') == std::string::npos) {
        std::string found = find_on_path(argv[0], true);
        if (!found.empty() && ::access(found.c_str(), X_OK) == 0) argv[0] = found;
    }
    hand_terminal_over(output_row());
    run_child(argv);
    take_terminal_back(!answering_from_macro());
    return TRUE;
}

int pipe_command(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    if (Buffer* old = find_buffer("command", false, 0)) {
        if (shown_on_this_screen(old)) {
            if (ed.current_buffer == old) {
                Buffer* other = next_visible_buffer();
                if (other) switch_buffer(other);
            }
            delete_other_windows(FALSE, 1);
        }
        if (kill_buffer(old) != TRUE) return FALSE;
    }
    std::string line;
    if (prompt_line("@", line, NLINE) != TRUE) return FALSE;
    TempFiles temps;
    std::string out = make_temp_file();
    if (out.empty()) {
        message_write("%%Cannot make a temporary file");
        return FALSE;
    }
    temps.names.push_back(out);
    hand_terminal_over(output_row());
    run_shell_line(as_one_command(line) + " >>" + shell_quote(out));
    take_terminal_back(false);

    if (!file_exists(out) || split_current_window(FALSE, 1) != TRUE ||
        find_file_buffer(out, false) != TRUE)
        return FALSE;
    Buffer* bp = ed.current_buffer;
    rename_buffer(bp, "command");
    bp->modes |= MD_VIEW;
    mark_all_windows(UPD_MODE);
    return TRUE;
}

int filter_buffer(int, int) {
    if (ed.restricted_mode) return restricted_refusal();
    if (refuse_in_view()) return FALSE;
    std::string line;
    int status = prompt_line("#", line, NLINE);
    if (status != TRUE) return status;

    Buffer* bp = ed.current_buffer;
    TempFiles temps;
    for (int i = 0; i < 3; ++i) {
        std::string name = make_temp_file();
        if (name.empty()) {
            message_write("[Cannot write filter file]");
            return FALSE;
        }
        temps.names.push_back(name);
    }
    const std::string &in = temps.names[0], &out = temps.names[1], &err = temps.names[2];
    // The filter works on the text itself: an enciphered buffer is passed
    // in clear (in the private temporary file) and read back in clear.
    if (!write_filter_input(bp, in)) {
        message_write("[Cannot write filter file]");
        return FALSE;
    }
    hand_terminal_over(output_row());
    bool stopped = false;
    int ran = run_shell_line_stoppable(as_one_command(line) + " <" + shell_quote(in) + " >" +
                                           shell_quote(out) + " 2>" + shell_quote(err),
                                       stopped);
    take_terminal_back(false);
    // The screen is redrawn now, so that what is said next stays in view.
    update_display(true);
    // The buffer stays as it was: half an output is no result.
    if (stopped) return stopped_by_abort_key();

    // A program that could not run, or failed without output, leaves the
    // text as it was.
    std::vector<std::string> lines;
    if (!read_filter_output(out, lines)) {
        message_write("[Execution failed: the output cannot be read]");
        return FALSE;
    }
    std::string why = filter_failure(ran, lines.empty(), first_error_line(err));
    if (!why.empty()) {
        message_write("[Execution failed: %s]", why.c_str());
        return FALSE;
    }
    if ((bp->flags & BF_CHANGED) && !(bp->flags & BF_INVISIBLE)) {
        status = ask_yes_no("Discard changes");
        if (status != TRUE) {
            message_erase();
            return status;
        }
    }
    // One change, taken back whole by one undo.
    status = replace_text_with(lines);
    bp->flags |= BF_CHANGED;
    mark_all_windows(UPD_MODE);
    return status;
}
