#include "velmora/cli/interrupts.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>

#include "velmora/results/result_package.hpp"

namespace velmora {
namespace {

sigset_t interrupt_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

InterruptGuard::InterruptGuard() {
  const sigset_t signals = interrupt_signals();
  pthread_sigmask(SIG_BLOCK, &signals, &previous_mask_);
  watcher_ = std::thread([this, signals] {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0 || stopping_) return;
    abandon_result_packages_in_progress();
    if (!quiet_) {
      static constexpr char MESSAGE[] = "Interrupted.\n";
      [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, MESSAGE, sizeof MESSAGE - 1);
    }
    // No destructors: other threads may still be computing.
    std::_Exit(1);
  });
}

InterruptGuard::~InterruptGuard() {
  // Wakes the watcher with a signal it takes as the end of the run.
  stopping_ = true;
  // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread): the signal is blocked and taken by sigwait, it ends nothing
  pthread_kill(watcher_.native_handle(), SIGTERM);
  watcher_.join();
  pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

}  // namespace velmora
