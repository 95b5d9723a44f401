#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <limits>
#include <mutex>

namespace velmora {

// The error that a sequential run over numbered steps would meet first, found by a parallel run
// of them: every failing step records its error under its number, and the earliest one wins.
// Steps after the earliest failure known so far can be skipped; steps before it must still run,
// since one of them may fail too and would come first.
class FirstFailure {
 public:
  // False once a step numbered before `step` has failed.
  bool should_run(std::size_t step) const noexcept { return step < first_step_.load(std::memory_order_relaxed); }

  void record(std::size_t step, std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    if (step < first_step_.load(std::memory_order_relaxed)) {
      first_error_ = std::move(error);
      first_step_.store(step, std::memory_order_relaxed);
    }
  }

  // Read these after the parallel run has ended.
  bool failed() const noexcept { return first_error_ != nullptr; }
  std::size_t first_step() const noexcept { return first_step_.load(std::memory_order_relaxed); }
  const std::exception_ptr& error() const noexcept { return first_error_; }
  [[noreturn]] void rethrow() const { std::rethrow_exception(first_error_); }

 private:
  std::atomic<std::size_t> first_step_{std::numeric_limits<std::size_t>::max()};
  std::mutex mutex_;
  std::exception_ptr first_error_;
};

}  // namespace velmora
