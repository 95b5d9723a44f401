#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>

#include "velmora/core/errors.hpp"

namespace velmora {

// A long calculation (a run, a map grid) stopped at the caller's request. Nothing of it was kept:
// no file was written and the session's state is as it was before the calculation.
class CalculationCancelled : public std::runtime_error, public VelmoraError {
 public:
  CalculationCancelled() : std::runtime_error("The calculation was cancelled.") {}
};

// Receives the blocks of work done so far and the total (curve runs of a summary, nodes of a map
// grid). Calls are never concurrent, and `done` never decreases.
using ProgressCallback = std::function<void(std::size_t done, std::size_t total)>;

// How the caller follows and stops a long calculation. The cancel flag is read between blocks of
// work: a block under way runs to its end, and the calculation then ends with CalculationCancelled.
struct CalculationControl {
  ProgressCallback on_progress;
  const std::atomic<bool>* cancel_requested = nullptr;

  void throw_if_cancelled() const {
    if (cancel_requested != nullptr && cancel_requested->load(std::memory_order_relaxed)) throw CalculationCancelled();
  }
  void report(std::size_t done, std::size_t total) const {
    if (on_progress) on_progress(done, total);
  }
};

}  // namespace velmora
