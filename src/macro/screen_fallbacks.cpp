// Screen operations the screen variables call, as weak definitions until the
// display subsystem provides them; its strong definitions win at link time.
#include "display/screen.hpp"
#include "display/update.hpp"
#include "input/commands.hpp"

[[gnu::weak]] int switch_screen(Screen*, bool) {
    return not_yet_available();
}
[[gnu::weak]] void repaint_all_screens(Screen*) {
    mark_screen_garbage();
}
