// Signals belong to the editor's own thread: a hang-up saves every buffer
// and a resize redraws, which must never run beside it. A thread started
// while one of these is alive inherits a mask with every signal blocked.
#pragma once
#include <pthread.h>
#include <signal.h>

class BlockedSignals {
  public:
    BlockedSignals() {
        sigset_t all;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &before_);
    }
    ~BlockedSignals() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

  private:
    sigset_t before_;
};
