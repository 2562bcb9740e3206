// The command-line interpreter and the buffer interpreter with its
// directives, labels, loops and procedure storing.
#include <new>
#include <vector>

#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"
#include "macro/exec_state.hpp"
#include "macro/macro.hpp"

namespace {
// Runs macro text: single lines through execute_command_line, whole buffers through
// execute_buffer_lines. A buffer run copies the lines, pairs up the loops in prescan, pushes a
// variable frame, fills the parameters and then steps a BufferRun over the copy. A line is stored
// into mac.store_target, obeyed as a directive, or handed to execute_command_line, which may call
// a procedure buffer and so re-enter the buffer interpreter. The shared state sits in mac:
// skip_level for !if, exec for the reading position, plus the depth, the line budget and the
// interrupt flag. execute_buffer_lines unwinds depth and frames when a run ends.
enum Directive {
    D_IF,
    D_ELSE,
    D_ENDIF,
    D_GOTO,
    D_RETURN,
    D_ENDM,
    D_WHILE,
    D_ENDWHILE,
    D_BREAK,
    D_FORCE,
    D_NONE
};

// `compared` may be shorter than the name: "endwhile" counts 7 characters, so "!endwhil" is
// accepted too.
struct DirectiveName {
    const char* name;
    size_t compared;
};
// Searched in this order; only the first `compared` characters count.
constexpr DirectiveName directive_table[] = {
    {"if", 2},   {"else", 4},  {"endif", 5},    {"goto", 4},  {"return", 6},
    {"endm", 4}, {"while", 5}, {"endwhile", 7}, {"break", 5}, {"force", 5},
};

// The table index is cast straight to Directive, so the table and the enum must keep the same
// order, with D_NONE last as the count. The line must not be empty, since its first character is
// dropped unseen. Only a prefix is compared, so a longer word such as "!endif-x" still gives
// D_ENDIF.
Directive find_directive(const std::string& line) {
    std::string_view word(line);
    word.remove_prefix(1);
    for (int k = 0; k < D_NONE; ++k) {
        std::string_view name(directive_table[k].name, directive_table[k].compared);
        if (word.substr(0, name.size()) == name) return static_cast<Directive>(k);
    }
    return D_NONE;
}

// The rest of a directive line after its word.
size_t after_word(const std::string& line) {
    size_t p = 0;
    while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
    return p;
}

std::string strip_leading(const std::string& text) {
    size_t p = text.find_first_not_of(" \t");
    return p == std::string::npos ? std::string() : text.substr(p);
}

bool starts_with(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

enum BlockKind { WHILE_BLOCK, BREAK_BLOCK };
// Line indexes into the copied lines. For a break block, `start` is the !break line and `end` the
// !endwhile of the innermost loop around it.
struct Block {
    BlockKind kind;
    size_t start, end;
};

void report(Buffer* bp, const std::string& text, size_t line_index) {
    message_force("\n" + text + " in < " + bp->name + "> at line " +
                  std::to_string(line_index + 1));
    ed.pause_pending = true;
}

// Builds the while-block records; false after reporting a malformed loop.
bool prescan(Buffer* bp, const std::vector<std::string>& lines, std::vector<Block>& blocks,
             int& locals) {
    // Stack of loops and breaks still waiting for their !endwhile. A break is pushed only when the
    // stack is not empty, so the bottom entry is a while.
    std::vector<Block> open;
    bool skipping_definition = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        std::string text = strip_leading(lines[k]);
        if (text.empty()) continue;
        // The body of a stored procedure is not scanned here; its loops and locals are counted
        // when that procedure itself runs.
        if (skipping_definition) {
            if (starts_with(text, "!endm")) skipping_definition = false;
            continue;
        }
        if (starts_with(text, "store-procedure")) {
            skipping_definition = true;
            continue;
        }
        // Counts lines, not distinct names; the sum only sizes the variable frame.
        if (starts_with(text, "local")) ++locals;
        if (starts_with(text, "!wh")) {
            open.push_back({WHILE_BLOCK, k, 0});
        } else if (starts_with(text, "!br")) {
            if (open.empty()) {
                report(bp, "%%!BREAK outside of any !WHILE loop", k);
                return false;
            }
            open.push_back({BREAK_BLOCK, k, 0});
        } else if (starts_with(text, "!endw")) {
            if (open.empty()) {
                report(bp, "%%!ENDWHILE with no preceding !WHILE", k);
                return false;
            }
            // Closes the breaks above the innermost while, then that while, all with the same end.
            // With !while on 0, !break on 1 and !endwhile on 2, the break gets (1, 2) first and
            // the while (0, 2) next; an outer loop stays open.
            for (;;) {
                Block b = open.back();
                open.pop_back();
                b.end = k;
                blocks.push_back(b);
                if (b.kind == WHILE_BLOCK || open.empty()) break;
            }
        }
    }
    if (!open.empty()) {
        report(bp, "%%!WHILE with no matching !ENDWHILE", open.back().start);
        return false;
    }
    return true;
}

const Block* block_starting(const std::vector<Block>& blocks, size_t k, BlockKind kind) {
    for (const Block& b : blocks)
        if (b.start == k && b.kind == kind) return &b;
    return nullptr;
}

const Block* while_ending(const std::vector<Block>& blocks, size_t k) {
    for (const Block& b : blocks)
        if (b.end == k && b.kind == WHILE_BLOCK) return &b;
    return nullptr;
}

// A failing line becomes the point of every window on the buffer.
void point_at_line(Buffer* bp, size_t index) {
    Line* lp = bp->first_line();
    // The index belongs to the copied lines. If the macro has shortened its buffer meanwhile, the
    // walk stops at the header line instead of going round the list again.
    for (size_t k = 0; k < index && lp != bp->header_line; ++k) lp = lp->next();
    for_each_window([&](Window* wp) {
        if (wp->buffer != bp) return;
        wp->dot = {lp, 0};
        wp->flags |= UPD_HARD;
    });
    bp->dot = {lp, 0};
}

std::vector<std::string> snapshot(Buffer* bp) {
    std::vector<std::string> lines;
    for (Line* lp = bp->first_line(); lp != bp->header_line; lp = lp->next())
        lines.emplace_back(lp->view());
    return lines;
}

// `done` ends the whole buffer run with `status`; a default result means go on with the next line.
struct RunResult {
    bool done = false;
    int status = TRUE;
};

// Steps through the copied lines by index. Jumps are made by changing k_, and as run() adds one
// after every line that does not end the run, a jump names the line before the one to execute
// next.
class BufferRun {
  public:
    BufferRun(Buffer* bp, std::vector<std::string> lines, std::vector<Block> blocks)
        : bp_(bp), lines_(std::move(lines)), blocks_(std::move(blocks)) {}

    int run() {
        for (k_ = 0; k_ < lines_.size(); ++k_) {
            if (ed.exit_requested) return TRUE;
            // Zero means the budget is spent, while a negative budget is never counted down and so
            // sets no limit. Blank, comment and skipped lines cost one as well. Entering a buffer
            // also costs one: a budget of 3 allows the entry and two lines, and the third line
            // aborts.
            if (mac.line_budget == 0) {
                report(bp_, "[Macro aborted]", k_);
                return FALSE;
            }
            if (mac.line_budget > 0) --mac.line_budget;
            // A loop that never ends can still be stopped from the keyboard.
            if ((++mac.lines_run & 1023) == 0 && abort_key_typed()) mac.interrupted = true;
            // The flag stays set until the outermost buffer run ends, so calling buffers stop at
            // their next line too, even when the call was made with !force and its status was
            // dropped.
            if (mac.interrupted) {
                report(bp_, "[Macro aborted]", k_);
                return ABORT;
            }
            RunResult r = line(strip_leading(lines_[k_]));
            if (r.done) return r.status;
        }
        return TRUE;
    }

  private:
    RunResult line(const std::string& text) {
        if (text.empty() || text[0] == ';') return {};
        bool pass_over = false;
        // Lines that are being stored or skipped are not shown to the debugger.
        if (settings.debug && !mac.store_target && mac.skip_level == 0 &&
            !debug_line(bp_, text, pass_over)) {
            report(bp_, "[Macro aborted]", k_);
            return {true, FALSE};
        }
        RunResult r = obey(text);
        // Debugging is switched on again only after the line has run, so whatever that line calls
        // runs with the setting debug_line left.
        if (pass_over) settings.debug = true;
        return r;
    }

    RunResult obey(const std::string& text) {
        Directive d = D_NONE;
        if (text[0] == '!') {
            d = find_directive(text);
            if (d == D_NONE) return fail("%%Unknown Directive", FALSE);
            // Handled ahead of storing, as otherwise !endm would be appended to the procedure and
            // the definition would never close. Other directives met while storing are recorded,
            // not obeyed.
            if (d == D_ENDM) {
                mac.store_target = nullptr;
                return {};
            }
        }
        if (mac.store_target) {
            if (buffer_append_line(mac.store_target, text) != TRUE)
                return fail("Out of memory while storing macro", FALSE);
            return {};
        }
        // Labels are passed over only after the storing test, so that a stored procedure keeps its
        // own.
        if (text[0] == '*') return {};
        if (d == D_NONE) {
            int status = execute_command_line(text);
            if (status != TRUE) return failed_command(status);
            return {};
        }
        // Directive arguments are read from mac.exec, so it must point just past the directive
        // word before directive() runs.
        mac.exec.line = text;
        mac.exec.pos = after_word(text);
        return directive(d, text);
    }

    RunResult fail(const char* message, int status) {
        report(bp_, message, k_);
        return {true, status};
    }

    RunResult failed_command(int status) {
        point_at_line(bp_, k_);
        report(bp_, "%%Macro Failed", k_);
        return {true, status};
    }

    // skip_level is 0 while lines run, 1 inside the skipped half of an !if, and higher for each
    // !if nested in there. A false !if gives 1, an inner !if 2; the inner !else changes nothing at
    // 2, its !endif returns to 1, and the outer !else then gives 0.
    RunResult directive(Directive d, const std::string& text) {
        std::string value;
        switch (d) {
        case D_IF:
            if (mac.skip_level > 0)
                ++mac.skip_level;
            else {
                if (read_macro_argument(value) != TRUE) return {true, TRUE};
                if (!text_to_bool(value)) mac.skip_level = 1;
            }
            return {};
        case D_ELSE:
            if (mac.skip_level == 1)
                mac.skip_level = 0;
            else if (mac.skip_level == 0)
                mac.skip_level = 1;
            return {};
        case D_ENDIF:
            if (mac.skip_level > 0) --mac.skip_level;
            return {};
        case D_GOTO:
            return mac.skip_level > 0 ? RunResult{} : go_to(next_raw_token());
        case D_RETURN:
            if (mac.skip_level > 0) return {};
            // The value is optional; without one settings.rval keeps what it had.
            if (read_macro_argument(value) == TRUE) settings.rval = value;
            return {true, TRUE};
        case D_WHILE: {
            const Block* b = block_starting(blocks_, k_, WHILE_BLOCK);
            if (!b) return fail("%%Internal While loop error", FALSE);
            if (mac.skip_level > 0) {
                // Jumps onto !endwhile, which the step in run() then passes. It is therefore not
                // executed, and neither it nor the loop body touches skip_level.
                k_ = b->end;
                return {};
            }
            if (read_macro_argument(value) != TRUE) return {true, TRUE};
            if (!text_to_bool(value)) k_ = b->end;
            return {};
        }
        case D_BREAK: {
            if (mac.skip_level > 0) return {};
            const Block* b = block_starting(blocks_, k_, BREAK_BLOCK);
            if (!b) return fail("%%Internal While loop error", FALSE);
            k_ = b->end;
            return {};
        }
        case D_ENDWHILE: {
            if (mac.skip_level > 0) {
                --mac.skip_level;
                return {};
            }
            const Block* b = while_ending(blocks_, k_);
            if (!b) return fail("%%Internal While loop error", FALSE);
            k_ = b->start - 1; // the loop's !while is the next line executed
            return {};
        }
        case D_FORCE:
            // The status is dropped, so a failing command does not end the buffer. In a skipped
            // part execute_command_line returns at once, so no test is needed here.
            execute_command_line(text.substr(mac.exec.pos));
            return {};
        default:
            return {};
        }
    }

    // Searches from the top, so the first match wins and jumps may go backwards. The lines here
    // are not stripped: the asterisk must be in the first column. Execution resumes on the line
    // after the label.
    RunResult go_to(const std::string& label) {
        for (size_t j = 0; j < lines_.size(); ++j)
            if (!lines_[j].empty() && lines_[j][0] == '*' &&
                lines_[j].compare(1, label.size(), label) == 0) {
                k_ = j;
                return {};
            }
        return fail("%%No such label", FALSE);
    }

    Buffer* bp_;
    std::vector<std::string> lines_;
    std::vector<Block> blocks_;
    size_t k_ = 0;
};

// Stops at the first run that does not return TRUE. A count of zero or less runs nothing and gives
// TRUE.
int run_times(Buffer* bp, int n) {
    int status = TRUE;
    for (int k = 0; k < n && status == TRUE; ++k) {
        // An empty procedure runs no line that would look at the keyboard.
        if (k > 0 && abort_key_typed()) return stopped_by_abort_key();
        status = execute_buffer_lines(bp);
    }
    return status;
}

Buffer* procedure_buffer(const std::string& name) {
    return find_buffer("[" + name + "]", false, 0);
}
// Pre-scan, frame, parameters and lines of one buffer execution.
int run_buffer(Buffer* bp) {
    // The lines are copied first, so that a macro that edits or empties
    // its own buffer can never run freed lines.
    std::vector<std::string> lines = snapshot(bp);
    std::vector<Block> blocks;
    int locals = 0;
    // Comes before the frame and the prompts, so a malformed loop fails before any argument is
    // read or any line is run.
    if (!prescan(bp, lines, blocks, locals)) return FALSE;
    // execute_command_line shifts this_command_flags into last_command_flags before each command.
    // Copying them back lets the first command of a called procedure see the flags of the command
    // before the call.
    ed.this_command_flags = ed.last_command_flags;
    // Room for every parameter and every local line: 2 parameters and 3 local lines give 5. The
    // early returns below may leave the frame in place, since execute_buffer_lines pops it.
    push_variable_frame(bp, std::max(bp->param_count, 0) + locals);
    for (const std::string& param : bp->param_names) {
        std::string value;
        int status = prompt_line("Argument: ", value, static_cast<int>(NSTRING));
        if (status == FALSE && !macro_line_executing()) status = TRUE; // an empty answer
        if (status != TRUE) return status;
        set_local_variable(param, value);
    }
    // The parameters came from the caller's line; the lines run now move
    // the execution position, which the caller then gets back as it was.
    struct RestorePosition {
        ExecPosition saved = mac.exec;
        ~RestorePosition() { mac.exec = saved; }
    } restore;
    return BufferRun(bp, std::move(lines), std::move(blocks)).run();
}
} // namespace

// Runs "[count] name arguments". A first token that is not of kind TK_CMD is evaluated as the
// count, so a leading 3 gives f = TRUE and n = 3, and the next token is the name. mac.exec is
// saved and put back so that a nested line does not lose the caller's place.
int execute_command_line(const std::string& line) {
    if (mac.skip_level > 0) return TRUE;
    ExecPosition saved = mac.exec;
    mac.exec = {line, 0};
    ed.last_command_flags = ed.this_command_flags;
    ed.this_command_flags = 0;

    int f = FALSE, n = 1;
    std::string name;
    int status = read_macro_argument(name);
    if (status == TRUE && token_kind(name) != TK_CMD) {
        std::string count;
        if (!evaluate_token(name, count)) status = FALSE;
        n = text_to_int(count);
        f = TRUE;
        if (status == TRUE) status = read_macro_argument(name);
    }
    if (status == TRUE) {
        bool was_executing = mac.line_executing;
        // Commands are looked up before procedures, so a procedure sharing a command's name is not
        // reached this way. settings.status changes only when one of the two was found and run.
        if (CommandFn fn = command_by_name(name)) {
            mac.line_executing = true;
            status = fn(f, n);
            settings.status = status == TRUE;
        } else if (Buffer* bp = procedure_buffer(name)) {
            mac.line_executing = true;
            status = run_times(bp, n);
            settings.status = status == TRUE;
        } else {
            message_write("[No such function]");
            status = FALSE;
        }
        mac.line_executing = was_executing;
    }
    mac.exec = saved;
    return status;
}

int execute_buffer_lines(Buffer* bp) {
    if (mac.exec_depth >= MAX_EXEC_DEPTH) {
        message_write("%%Procedures nested too deeply in < %s>", bp->name.c_str());
        return FALSE;
    }
    if (mac.line_budget == 0) {
        message_write("[Macro aborted]");
        return FALSE;
    }
    if (mac.line_budget > 0) --mac.line_budget;
    // A buffer starts outside any !if. Callers coming through execute_command_line had level 0
    // already, so the reset after the run restores their state and drops an !if the buffer left
    // open.
    mac.skip_level = 0;
    // Marks the buffer as running, which makes store_procedure refuse to refill it. It is a count
    // because a procedure may call itself.
    ++bp->exec_count;
    ++mac.exec_depth;
    Buffer* outer_store = mac.store_target;
    size_t frames = variable_frame_depth();
    int status;
    // Memory exhaustion becomes a plain FALSE here, so the frames, counters and store target below
    // are still unwound.
    try {
        status = run_buffer(bp);
    } catch (const std::bad_alloc&) {
        message_force("%%Out of Memory during macro execution");
        status = FALSE;
    }
    while (variable_frame_depth() > frames) pop_variable_frame();
    // A definition this buffer left open ends with it, so no later buffer
    // appends to it unawares.
    if (mac.store_target && mac.store_target != outer_store) mac.store_target = nullptr;
    mac.skip_level = 0;
    --mac.exec_depth;
    --bp->exec_count;
    if (mac.exec_depth == 0) mac.interrupted = false;
    return status;
}

// Prepares the buffer "[name]" and its parameter list, then sets mac.store_target, which makes
// BufferRun append the following lines to it until !endm. It works only from an executing line, as
// the name and parameters are read from there.
int store_procedure(int, int) {
    if (!macro_line_executing()) return FALSE;
    std::string name = next_raw_token(126);
    Buffer* bp = name.empty() ? nullptr : find_buffer("[" + name + "]", true, BF_INVISIBLE);
    // A procedure that is running cannot be refilled under its own feet.
    if (!bp || bp->exec_count > 0 || clear_buffer(bp) != TRUE) {
        message_write("Can not create macro");
        return FALSE;
    }
    bp->flags |= BF_INVISIBLE;
    bp->param_count = 0;
    bp->param_names.clear();
    for (;;) {
        std::string param = cut_variable_name(next_raw_token());
        // The list ends with the line or at a trailing comment.
        if (param.empty() || param[0] == ';') break;
        bp->param_names.push_back(param);
        ++bp->param_count;
    }
    mac.store_target = bp;
    return TRUE;
}

int execute_procedure(int, int n) {
    std::string name;
    int status = prompt_line("Execute procedure: ", name, static_cast<int>(NSTRING));
    if (status != TRUE) return status;
    Buffer* bp = procedure_buffer(name);
    if (!bp) {
        message_write("No such procedure");
        return FALSE;
    }
    return run_times(bp, n);
}

int execute_buffer(int, int n) {
    int status = FALSE;
    Buffer* bp = prompt_buffer("Execute buffer", ed.current_buffer->name.c_str(), false, &status);
    if (!bp) return ABORT;
    return run_times(bp, n);
}

int execute_named_command(int f, int n) {
    if (macro_line_executing()) {
        std::string name;
        if (read_macro_argument(name) != TRUE || name == "ERROR") return FALSE;
        CommandFn fn = command_by_name(name);
        if (!fn) {
            message_write("[No such function]");
            return FALSE;
        }
        // Switched off while the command runs, so that its prompts read the keyboard instead of
        // taking the rest of the macro line. This branch is entered only while a line is
        // executing, hence the plain true afterwards.
        mac.line_executing = false;
        int status = fn(f, n);
        mac.line_executing = true;
        return status;
    }
    CommandFn fn = prompt_command_name(": ");
    if (!fn) {
        message_write("[No such function]");
        return FALSE;
    }
    return fn(f, n);
}

int execute_command_line(int, int) {
    std::string line;
    int status = prompt_line(": ", line, 256);
    if (status != TRUE) return status;
    // A leftover skip level would make the typed line return TRUE without running.
    mac.skip_level = 0;
    return execute_command_line(line);
}

namespace {
// Bound procedures and hooks run through the interpreter.
const bool registered = [] {
    procedure_runner = execute_buffer_lines;
    return true;
}();
} // namespace
