// Start-up: bring the subsystems up in order, read the command line, run the
// startup file; and the orderly way out with the exit hook's veto.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command/loop.hpp"
#include "command/start_hint.hpp"
#include "core/core.hpp"
#include "display/display.hpp"
#include "edit/edit.hpp"
#include "files/files.hpp"
#include "input/input.hpp"
#include "macro/macro.hpp"
#include "search/search.hpp"
#include "syntax/syntax.hpp"

namespace {

struct CommandLine {
    bool view = false;
    bool crypt = false;
    std::string key; // the clear key of -k, held only until it is enciphered
    bool run_error_file = false;
    bool startup_ran = false;
    bool goto_requested = false;
    int goto_line = 1;
    int goto_position = 1;
    bool search_requested = false;
    std::string pattern;
    Buffer* first = nullptr;
};

int to_int(const char* s) {
    return static_cast<int>(std::strtol(s, nullptr, 10));
}

// Wipes an argument in place so that ps cannot show it (the -k key).
void wipe(char* arg) {
    std::memset(arg, 0, std::strlen(arg));
}

void add_file_buffer(CommandLine& cl, const char* arg) {
    ArgumentPlace place = split_file_place(arg);
    const char* file_name = place.file.c_str();
    if (file_name_too_long(file_name)) return;
    // A file named twice (a.txt ./a.txt) gets one buffer.
    if (Buffer* bp = buffer_of_file(file_name)) {
        if (!cl.first) cl.first = bp;
        return;
    }
    std::string name = make_buffer_name_unique(buffer_name_from_file(file_name));
    Buffer* bp = find_buffer(name, true, 0);
    if (!bp) return;
    bp->file_name = file_name;
    bp->open_line = place.line;
    bp->open_column = place.column;
    bp->active = false;
    prepare_highlighting(bp->file_name);
    if (cl.view) bp->modes |= MD_VIEW;
    if (cl.crypt) {
        bp->modes |= MD_CRYPT;
        bp->crypt_key = prepare_crypt_key(cl.key);
    }
    if (!cl.first) cl.first = bp;
}

void run_file(CommandLine& cl, std::string name) {
    if (name.find('.') == std::string::npos) name += ".cmd";
    int status = run_startup_file(name);
    if (status == TRUE)
        cl.startup_ran = true;
    else
        ed.startup_failed = true;
}

// Returns how many extra arguments the option consumed.
int take_option(CommandLine& cl, int argc, char** argv, int i) {
    char* arg = argv[i];
    const char* value = arg + 2;
    switch (arg[1] | 0x20) {
    case 'c':
        cl.view = false;
        break;
    case 'v':
        cl.view = true;
        break;
    case 'e':
        cl.run_error_file = true;
        break;
    case 'g':
        cl.goto_requested = true;
        cl.goto_line = to_int(value);
        break;
    case 'p':
        cl.goto_requested = true;
        cl.goto_position = to_int(value);
        break;
    case 'i':
        if (i + 1 < argc) {
            std::string name = std::string(value).substr(0, 16);
            if (set_variable_by_name(name, argv[i + 1]) == TRUE) return 1;
        } else {
            message_write("%%No such variable as '%s'", value);
        }
        break;
    case 'k':
        cl.crypt = true;
        // Copied straight from the argument (no temporary copies to leave
        // behind), at most 127 characters, then wiped from argv.
        cl.key.assign(value, std::min<size_t>(std::strlen(value), 127));
        wipe(arg + 2);
        break;
    case 'r':
        ed.restricted_mode = true;
        break;
    case 's':
        cl.search_requested = true;
        cl.pattern = std::string(value).substr(0, 128);
        break;
    default:
        break;
    }
    return 0;
}

void after_arguments(CommandLine& cl) {
    if (cl.run_error_file) run_file(cl, "error.cmd");
    if (!cl.startup_ran && run_startup_file("") != TRUE) ed.startup_failed = true;

    Buffer* main_buffer = find_buffer("main", false, 0);
    if (cl.first && (settings.gflags & GFLAG_OPEN_FIRST)) {
        switch_buffer(cl.first);
        cl.first->modes |= settings.gmode;
        update_display(true);
        // Shown again so that the read report stays on the screen; batch
        // mode's standard error had it already.
        std::string report = last_message;
        auto listener = message_listener;
        message_listener = nullptr;
        message_write("%s", report.c_str());
        message_listener = listener;
        if (main_buffer && main_buffer != cl.first) kill_buffer(main_buffer);
    } else if (main_buffer) {
        main_buffer->modes |= settings.gmode;
    }

    if (cl.goto_requested) {
        if (cl.search_requested) {
            update_display(false);
            message_write("[Can not search and goto at the same time!]");
        } else if (goto_line(TRUE, cl.goto_line) != TRUE ||
                   forward_character(TRUE, cl.goto_position - 1) != TRUE) {
            update_display(false);
            message_write("[Bogus goto argument]");
        }
    } else if (cl.search_requested) {
        if (startup_search(cl.pattern) != TRUE) update_display(false);
    }
    if (!cl.first) show_start_hint();
    // The clear key is not kept beyond start-up.
    explicit_bzero(cl.key.data(), cl.key.size());
}

} // namespace

int init_editor() {
    ed.exit_requested = false;
    ed.buffer_list = nullptr;
    terminal_event_handler = follow_terminal_event;
    if (display_open() != TRUE) {
        request_exit(1);
        return FALSE;
    }
    kill_ring_reset();
    init_bindings();
    init_hooks();
    init_case_tables();
    Buffer* main_buffer = find_buffer("main", true, 0);
    ed.list_buffers_buffer = find_buffer("[Buffers]", true, BF_INVISIBLE);
    ed.list_screens_buffer = find_buffer("[Screens]", true, BF_INVISIBLE);
    ed.list_undos_buffer = find_buffer("[Undos]", true, BF_INVISIBLE);
    if (!main_buffer || !ed.list_buffers_buffer) {
        request_exit(1);
        return FALSE;
    }
    Screen* sp = create_screen("MAIN", main_buffer);
    if (!sp) {
        request_exit(1);
        return FALSE;
    }
    ed.current_screen = sp;
    ed.current_buffer = main_buffer;
    ed.window_list = ed.current_window = sp->first_window;
    init_abbrevs();
    init_variables();
    update_display(true);
    init_search_state();
    return TRUE;
}

// The keys of -k leave the process's visible arguments before anything else
// happens (a command file or batch input could take a while): each goes to
// a private copy, wiped in turn once it is enciphered. The value that -i
// takes is no option.
static void hide_keys(int argc, char** argv, std::vector<std::string>& copies) {
    copies.reserve(static_cast<size_t>(argc));
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (arg[0] != '-' || !arg[1]) continue;
        if ((arg[1] | 0x20) == 'i') {
            ++i;
            continue;
        }
        if ((arg[1] | 0x20) != 'k') continue;
        copies.emplace_back(arg);
        wipe(arg + 2);
        argv[i] = copies.back().data();
    }
}

int start_editor(int argc, char** argv) {
    std::vector<std::string> key_copies;
    hide_keys(argc, argv, key_copies);
    if (init_editor() != TRUE) return FALSE;
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (arg[0] == '-' && arg[1])
            i += take_option(cl, argc, argv, i);
        else if (arg[0] == '+') {
            cl.goto_requested = true;
            cl.goto_line = to_int(arg + 1);
        } else if (arg[0] == '@')
            run_file(cl, arg + 1);
        else
            add_file_buffer(cl, arg);
    }
    after_arguments(cl);
    return TRUE;
}

int run_editor() {
    for (;;) {
        int status = edit_loop();
        if (status == -1 && !ed.exit_requested) return -1; // scripted input ran out
        ed.exit_requested = false;
        run_hook(hooks.exithook);
        if (settings.gflags & GFLAG_EXITING) break;
        ed.exit_requested = false;
        // With no input left nothing could ever end the run: a vetoed exit
        // there is a failed one.
        if (ed.batch_mode && term->input_exhausted()) {
            unlock_all();
            ed.exit_status = 1;
            break;
        }
    }
    ed.exit_requested = true;
    // What was not saved was given up on purpose.
    recovery_forget_all();
    display_close();
    return ed.exit_status;
}

void shutdown_editor() {
    free_all_screens();
    free_all_buffers();
    kill_ring_reset();
}
