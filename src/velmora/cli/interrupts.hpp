#pragma once

#include <signal.h>

#include <atomic>
#include <thread>

namespace velmora {

// While alive, SIGINT and SIGTERM end the program cleanly: the result package being written is
// removed (write_result_package's staging folder; a package already in place stays complete),
// "Interrupted." goes to standard error and the exit status is 1. The signals are blocked in the
// constructing thread, and so in every thread it starts later (the calculation's workers), and
// taken by a thread of its own with sigwait: nothing runs inside a signal handler. Construct it
// first in main, before any other thread exists.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // From now on an interrupt ends the program without the message: for the processes of a launch
  // other than the one that speaks for all of them.
  void print_nothing() noexcept { quiet_ = true; }

 private:
  sigset_t previous_mask_{};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> quiet_{false};
  std::thread watcher_;
};

}  // namespace velmora
