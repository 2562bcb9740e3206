// The signal paths of the emergency save inside a child process: a kill
// saves the changed buffers and ends with status 2; the hang-ups, kills,
// SIGCONT and SIGPIPE that follow while it writes are ignored; only a
// repeated interrupt stops it, at once and leaving no partial file.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/buffer.hpp"
#include "core/editor.hpp"
#include "display/terminal_modes.hpp"
#include "support/editor_fixture.hpp"

namespace {

// A buffer long enough that saving it takes a while.
void fill_changed_buffer(const std::string& file_name, int lines) {
    Buffer* bp = ed.current_buffer;
    for (int i = 0; i < lines; ++i) buffer_append_line(bp, "a line of the buffer that matters");
    bp->flags |= BF_CHANGED;
    bp->file_name = file_name;
}

bool temporary_file_in(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(".qv-") != std::string::npos) return true;
    return false;
}

// Once the save has started writing, sends the signals from another thread
// (which blocks them itself, so that the main thread gets them).
void send_while_saving(const std::string& dir, std::initializer_list<int> signals) {
    std::vector<int> list(signals);
    std::thread sender([dir, list] {
        sigset_t set;
        sigfillset(&set);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        while (!temporary_file_in(dir)) usleep(200);
        for (int round = 0; round < 3; ++round)
            for (int sig : list) kill(getpid(), sig);
        pause();
    });
    sender.detach();
}

constexpr int LONG = 2000000;
constexpr size_t LINE_BYTES = 34;

TEST(EmergencySignalDeathTest, KillSavesAndEndsWithStatusTwo) {
    TempDir dir;
    EXPECT_EXIT(
        {
            Editor e;
            fill_changed_buffer(dir.file("f"), 3);
            install_emergency_handlers();
            raise(SIGTERM);
        },
        ::testing::ExitedWithCode(2), "quorvex: saved main to .*f.save");
    EXPECT_EQ(dir.read("f.save").size(), 3 * LINE_BYTES);
}

TEST(EmergencySignalDeathTest, HangUpsKillsAndContinuesDuringTheSaveAreIgnored) {
    TempDir dir;
    EXPECT_EXIT(
        {
            Editor e;
            fill_changed_buffer(dir.file("f"), LONG);
            install_emergency_handlers();
            send_while_saving(dir.path(), {SIGHUP, SIGTERM, SIGCONT, SIGPIPE});
            raise(SIGHUP);
        },
        ::testing::ExitedWithCode(2), "quorvex: saved main to .*f.save");
    EXPECT_EQ(std::filesystem::file_size(dir.file("f.save")), LONG * LINE_BYTES);
    EXPECT_FALSE(temporary_file_in(dir.path()));
}

TEST(EmergencySignalDeathTest, ARepeatedInterruptStopsTheSaveLeavingNoPartialFile) {
    for (int sig : {SIGINT, SIGQUIT}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        EXPECT_EXIT(
            {
                Editor e;
                fill_changed_buffer(dir.file("f"), LONG);
                install_emergency_handlers();
                send_while_saving(dir.path(), {sig});
                raise(SIGHUP);
            },
            ::testing::KilledBySignal(sig), "");
        EXPECT_FALSE(std::filesystem::exists(dir.file("f.save")));
        EXPECT_FALSE(temporary_file_in(dir.path()));
    }
}

} // namespace
