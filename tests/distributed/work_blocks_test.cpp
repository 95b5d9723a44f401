/*
 * Feeds balanced_blocks a table of item costs and compares the boundaries it returns with
 * hand-written ones, one row for each splitting situation.
 */
#include "velmora/distributed/work_blocks.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

using ::testing::ElementsAreArray;

struct BlocksCase {
  const char* what;
  std::vector<double> costs;
  std::size_t block_count;
  // Holds block_count + 1 boundaries: block b covers items starts[b] up to but not including
  // starts[b + 1], so {0, 2, 5, 7} means blocks of 2, 3 and 2 items, and equal neighbours mean an
  // empty block.
  std::vector<std::size_t> starts;
};

TEST(BalancedBlocks, SplitsConsecutiveItemsByCost) {
  const std::vector<BlocksCase> cases{
      {"equal costs split evenly", {1, 1, 1, 1, 1, 1}, 3, {0, 2, 4, 6}},
      {"uneven count: nearest boundary", {1, 1, 1, 1, 1, 1, 1}, 3, {0, 2, 5, 7}},
      {"an expensive item gets a block to itself", {1, 1, 10, 1, 1}, 3, {0, 2, 3, 5}},
      {"cheap items gather in one block", {9, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 2, {0, 1, 10}},
      {"fewer items than blocks leaves blocks empty", {1, 1}, 4, {0, 1, 1, 2, 2}},
      {"one block takes everything", {3, 1, 2}, 1, {0, 3}},
      {"no items", {}, 3, {0, 0, 0, 0}},
  };
  for (const BlocksCase& c : cases) {
    EXPECT_THAT(balanced_blocks(c.costs, c.block_count), ElementsAreArray(c.starts)) << c.what;
  }
}

}  // namespace
}  // namespace velmora
