// The signal paths of the emergency save inside a child process: a kill
// saves the changed buffers and ends with status 2; a second signal while
// the save is still writing ends the process at once, by that signal.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/buffer.hpp"
#include "display/terminal_modes.hpp"
#include "input/editor.hpp"
#include "support/editor_fixture.hpp"

namespace {

// A buffer long enough that saving it takes a while, line by line.
void fill_changed_buffer(const std::string& file_name, int lines) {
    Buffer* bp = ed.current_buffer;
    for (int i = 0; i < lines; ++i) buffer_append_line(bp, "a line of the buffer that matters");
    bp->flags |= BF_CHANGED;
    bp->file_name = file_name;
}

TEST(EmergencySignalDeathTest, KillSavesAndEndsWithStatusTwo) {
    TempDir dir;
    EXPECT_EXIT(
        {
            Editor e;
            fill_changed_buffer(dir.file("f"), 3);
            install_emergency_handlers();
            raise(SIGTERM);
        },
        ::testing::ExitedWithCode(2), "quorvex: saved .*f.save");
    EXPECT_EQ(dir.read("f.save").size(), 3 * 34u);
}

TEST(EmergencySignalDeathTest, SecondSignalDuringTheSaveEndsAtOnce) {
    TempDir dir;
    EXPECT_EXIT(
        {
            Editor e;
            fill_changed_buffer(dir.file("f"), 2000000);
            install_emergency_handlers();
            std::string save = dir.file("f.save");
            std::thread insist([save] {
                sigset_t set;
                sigemptyset(&set);
                sigaddset(&set, SIGTERM);
                pthread_sigmask(SIG_BLOCK, &set, nullptr); // for the main thread
                while (!std::filesystem::exists(save)) usleep(1000);
                kill(getpid(), SIGTERM);
                pause();
            });
            insist.detach();
            raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
