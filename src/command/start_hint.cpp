// The first screen's hint line.
#include "command/start_hint.hpp"

#include "command/command_decls.hpp"
#include "command/loop.hpp"
#include "core/core.hpp"
#include "display/display.hpp"
#include "input/input.hpp"

std::string start_hint_text() {
    struct Item {
        CommandFn fn;
        const char* what;
    };
    const Item items[] = {{help, "help"}, {exit_vexil, "quit"}, {find_file, "open a file"}};
    std::string text;
    for (const Item& item : items) {
        KeyCode k = key_of_command(item.fn);
        // Skipping comes before the separator is added, so an unbound command leaves no stray gap.
        if (!k) continue;
        if (!text.empty()) text += "   ";
        text += key_to_text(k) + " " + item.what;
    }
    return text.empty() ? text : "[" + text + "]";
}

void show_start_hint() {
    if (ed.batch_mode || disp.message_present) return;
    std::string text = start_hint_text();
    // Passed as an argument, not as the format, since a key's text could contain a percent sign
    // that message_write would interpret.
    if (!text.empty()) message_write("%s", text.c_str());
}
