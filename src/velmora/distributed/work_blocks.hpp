#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace velmora {

// Splits items 0..n-1, each with a cost > 0, into `block_count` consecutive blocks of about equal
// cost: block b is [starts[b], starts[b + 1]), starts[0] = 0 and starts[block_count] = n. A block
// ends at the item boundary nearest to its share of the total cost, so blocks may be empty when
// there are fewer items than blocks or a few items dominate. The same costs give the same blocks
// on every machine (the running total is a plain sum in item order).
std::vector<std::size_t> balanced_blocks(std::span<const double> costs, std::size_t block_count);

}  // namespace velmora
