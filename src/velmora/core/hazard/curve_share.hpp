#pragma once

// A hazard curve computed by several processes: each sums the events of a share of the
// calculation's blocks, and one merges the shares' exact sums into the curve a single process
// computes, bit for bit.

#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "velmora/core/exact_sum.hpp"

namespace velmora {

// The blocks [begin, end) of a calculation, numbered over the blocks of its sources in source order.
struct BlockRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Picks one process's blocks from the block count of each source (those before a failed
// preparation), in source order. Every process must pick by the same rule from the same counts, so
// that the shares, in process order, cover the blocks once each.
using BlockShareChooser = std::function<BlockRange(std::span<const std::size_t> source_block_counts)>;

// A failure met in a share, placed where a calculation over every block would meet it: the models
// (the GMPE, or each branch of the logic tree) in order; within one, its checks and the start of
// the preparation first, then its blocks in order, then a source whose preparation failed.
struct CurveShareFailure {
  static constexpr std::size_t BEFORE_BLOCKS = 0;
  static constexpr std::size_t AFTER_BLOCKS = std::numeric_limits<std::size_t>::max();

  std::size_t model = 0;
  std::size_t position = BEFORE_BLOCKS;  // BEFORE_BLOCKS, 1 + the failing block, or AFTER_BLOCKS
  std::exception_ptr error;

  bool comes_before(const CurveShareFailure& other) const noexcept {
    return model != other.model ? model < other.model : position < other.position;
  }
};

// What one process computed of a curve: per model in order, per level, the exact sum over its
// blocks; or the first failure it met (with the sums of the models before it).
struct CurveShare {
  BlockRange blocks;
  std::size_t block_count = 0;  // of the whole calculation
  std::vector<std::vector<ExactSum>> model_sums;
  std::optional<CurveShareFailure> failure;
};

}  // namespace velmora
