// Screens: named layouts of windows with their own terminal geometry. The
// list is ordered most recently used first; its head is the current screen.
#pragma once
#include <string>

struct Window;
struct Buffer;

struct Screen {
    Screen* next = nullptr;
    Window* first_window = nullptr;
    Window* resume_window = nullptr;
    std::string name;
    int saved_row_origin = 0;
    int saved_col_origin = 0;
    int saved_last_row = 0;
    int saved_cols = 0;
};

Screen* screen_list(); // == current_screen
Screen* create_screen(const std::string& name, Buffer* bp);
Screen* find_screen_by_name(const std::string& name);
int switch_screen(Screen* sp, bool announce);
void repaint_all_screens(Screen* sp);
// $scrname: reading gives the current screen's name; writing switches, with
// the announcement, to the screen of that name (FALSE when there is none).
const std::string& current_screen_name();
int switch_screen_by_name(const std::string& name);
// Takes a screen other than the current one off the list, with its
// windows (their buffers keep the points), and repaints.
void delete_other_screen(Screen* sp);
void free_all_screens(); // shutdown and test teardown
