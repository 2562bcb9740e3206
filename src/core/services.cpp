// The slots the upper layers fill in (see services.hpp) and the calls core
// makes through them.
#include "core/services.hpp"

#include "core/status.hpp"

// Constant-initialised, so it is empty before any file's registration runs.
constinit CoreServices services;

void notice(const char* format) {
    if (services.message) services.message(format);
}

void notice_abort(const char* format) {
    if (services.abort_message) services.abort_message(format);
}

void notice_beep() {
    if (services.beep) services.beep();
}

int ask_user_yes_no(const char* question) {
    return services.ask_yes_no ? services.ask_yes_no(question) : ABORT;
}

bool abort_key_was_typed() {
    return services.abort_key_typed && services.abort_key_typed();
}

int stop_for_abort_key() {
    return services.stopped_by_abort_key ? services.stopped_by_abort_key() : ABORT;
}
