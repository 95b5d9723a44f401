/*
 * Gatekeeps the optional thread count: an absent limit passes, while 0 or 1025 raises
 * ValidationError before any calculation starts.
 */
#include "velmora/core/hazard/thread_limit.hpp"

#include <string>

#include "velmora/core/errors.hpp"

namespace velmora {

void check_thread_limit(std::optional<int> max_threads) {
  if (max_threads && (*max_threads < 1 || *max_threads > MAX_THREAD_LIMIT)) {
    throw ValidationError("Thread limit must be a whole number from 1 to " + std::to_string(MAX_THREAD_LIMIT) + ".");
  }
}

}  // namespace velmora
