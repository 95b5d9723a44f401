#pragma once

#include <tbb/enumerable_thread_specific.h>
#include <tbb/task_arena.h>

#include <cstddef>

#if defined(__SANITIZE_THREAD__)
#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <vector>
#else
#include <tbb/blocked_range.h>
#include <tbb/cache_aligned_allocator.h>
#include <tbb/parallel_for.h>
#endif

namespace velmora {

// The allocator of memory that parallel loops fill: oneTBB's, which keeps freed memory for its next
// use, where malloc hands large freed blocks back to the system and every page of them then costs a
// page fault when the next call touches it again. Under ThreadSanitizer, malloc's, which the
// sanitizer follows: oneTBB's allocator recycles memory between threads inside the uninstrumented
// libtbb, where the sanitizer cannot see the hand-over.
#if defined(__SANITIZE_THREAD__)
template <typename T>
using ParallelAllocator = std::allocator<T>;
#else
template <typename T>
using ParallelAllocator = tbb::cache_aligned_allocator<T>;
#endif

// One value of T per thread that runs a parallel loop's bodies (tbb::enumerable_thread_specific).
template <typename T>
using PerThread = tbb::enumerable_thread_specific<T, ParallelAllocator<T>>;

// Runs `body(begin, end)` over consecutive sub-ranges that together cover [0, count) exactly once,
// in parallel, and returns when all have run. The split depends on the schedule: callers keep their
// results independent of it (exact sums, results by index). Every parallel loop of the system goes
// through here.
//
// Normally oneTBB runs the sub-ranges on the threads of the current task arena. Under
// ThreadSanitizer they run on threads of their own instead: Debian's libtbb is not instrumented, so
// the sanitizer cannot see the hand-over of a loop's data (and of TBB's recycled task memory) from
// one thread to another inside it, and would report those reads as races. Plain threads give the
// bodies the same concurrency with every happens-before edge visible, so what the sanitizer reports
// is a race in the bodies themselves.
//
// Sub-ranges are not split below about `grain` items (oneTBB halves a range while it holds more):
// for bodies whose every call pays a cost of its own beside its items, such as reading a whole
// table whatever its range.
template <typename Body>
void parallel_for_ranges(std::size_t count, const Body& body, [[maybe_unused]] std::size_t grain = 1) {
#if defined(__SANITIZE_THREAD__)
  // As many threads as the current task arena allows (a thread limit still holds), at most four.
  constexpr std::size_t MAX_RANGES = 4;
  const auto arena_threads = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
  const std::size_t range_count = std::min({count, MAX_RANGES, arena_threads});
  std::vector<std::exception_ptr> errors(range_count);
  {
    std::vector<std::jthread> threads;
    for (std::size_t r = 0; r < range_count; ++r) {
      threads.emplace_back([&, r] {
        try {
          body(count * r / range_count, count * (r + 1) / range_count);
        } catch (...) {
          errors[r] = std::current_exception();
        }
      });
    }
  }
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
#else
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, grain),
                    [&](const tbb::blocked_range<std::size_t>& range) { body(range.begin(), range.end()); });
#endif
}

}  // namespace velmora
