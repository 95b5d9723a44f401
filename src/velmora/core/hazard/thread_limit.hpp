#pragma once

#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace velmora {

// The largest thread limit a calculation accepts.
inline constexpr int MAX_THREAD_LIMIT = 1024;

// Raises ValidationError unless the limit is absent or a whole number from 1 to MAX_THREAD_LIMIT.
void check_thread_limit(std::optional<int> max_threads);

// Runs `calculation` and returns its result. With a limit, it runs in a task arena of its own with
// at most that many threads, the calling one included: every parallel loop of the engine inside it
// (sources, event blocks, map sites) shares the arena, while calculations running beside it keep
// their own limits. A limit above the machine's cores gives all cores (the scheduler would not
// start more threads anyway). Without a limit, it runs on the caller's arena, normally all cores.
template <typename Calculation>
decltype(auto) run_with_thread_limit(std::optional<int> max_threads, Calculation&& calculation) {
  check_thread_limit(max_threads);
  if (!max_threads) return std::forward<Calculation>(calculation)();
  tbb::task_arena arena(std::min(*max_threads, tbb::info::default_concurrency()));
  return arena.execute(std::forward<Calculation>(calculation));
}

}  // namespace velmora
