/*
 * Cuts a list of costs into consecutive blocks by searching its running totals for each block's
 * ideal end.
 */
#include "velmora/distributed/work_blocks.hpp"

#include <algorithm>

namespace velmora {

std::vector<std::size_t> balanced_blocks(std::span<const double> costs, std::size_t block_count) {
  std::vector<double> running{0.0};  // running[i]: the cost of items before i
  running.reserve(costs.size() + 1);
  for (const double cost : costs) running.push_back(running.back() + cost);
  const double total = running.back();

  std::vector<std::size_t> starts{0};
  for (std::size_t b = 1; b < block_count; ++b) {
    const double target = total * static_cast<double>(b) / static_cast<double>(block_count);
    auto end = static_cast<std::size_t>(std::ranges::lower_bound(running, target) - running.begin());
    // Costs 1, 1, 4 in two blocks give totals 0, 1, 2, 6 and target 3: the search finds 6, but 2
    // is nearer, so the cut falls before item 2.
    if (end == running.size() || (end > 0 && target - running[end - 1] < running[end] - target)) --end;
    starts.push_back(std::max(end, starts.back()));
  }
  starts.push_back(costs.size());
  return starts;
}

}  // namespace velmora
