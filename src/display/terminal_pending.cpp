// Until the display update grows its row images itself, a resize has nothing
// more to tell it: the simple renderer draws straight into the terminal's
// images, which the backend grows. The display's own definition replaces
// this one at link time.
#include "display/update.hpp"

[[gnu::weak]] void display_resized() {}
