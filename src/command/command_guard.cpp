// Runs one key's command so that an exception cannot leave the command loop.
#include "command/command_guard.hpp"

#include <exception>
#include <new>

#include "command/loop.hpp"
#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"
#include "macro/macro.hpp"

namespace {

// At the command loop no macro runs: every execution the exception cut
// short is over, whatever its counters say.
void unwind_executions() {
    mac.exec = ExecPosition{};
    mac.line_executing = false;
    mac.skip_level = 0;
    mac.exec_depth = 0;
    mac.eval_depth = 0;
    mac.eval_overflow = false;
    mac.interrupted = false;
    for (Buffer* bp = ed.buffer_list; bp; bp = bp->next) bp->exec_count = 0;
}

void recover() {
    unwind_executions();
    undoing = false;
    ed.pending_prefix = 0;
    ed.last_command_flags = 0;
    // A keyboard macro would only run into the same fault again.
    stop_keyboard_macro();
}

} // namespace

int execute_key_guarded(KeyCode c, int f, int n) {
    try {
        return execute_key(c, f, n);
    } catch (const std::bad_alloc&) {
        recover();
        message_abort("%%Out of memory");
    } catch (const std::exception& e) {
        recover();
        message_force(std::string("%Internal error: ") + e.what());
    } catch (...) {
        recover();
        message_abort("%%Internal error");
    }
    return FALSE;
}
