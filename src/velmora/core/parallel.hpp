#pragma once

// The one way the engine runs a loop on several cores. Callers link oneTBB.

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstddef>

namespace velmora {

// Calls body(begin, end) for consecutive index ranges that cover [0, count) once, from any number
// of threads at once, and returns when all have run. Ranges are handed out in no fixed order, so a
// body must write only what its own indices own, or merge into something whose result does not
// depend on the order (exact sums, the earliest failure).
template <typename Body>
void parallel_for_ranges(std::size_t count, Body&& body) {
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count),
                    [&body](const tbb::blocked_range<std::size_t>& range) { body(range.begin(), range.end()); });
}

}  // namespace velmora
