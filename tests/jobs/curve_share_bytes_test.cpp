/*
 * Sends hazard curve shares through their byte form and back. One share carries exact sums, which
 * must return with their full state, and another carries a failure, which returns as a report in
 * text form. Damaged copies of valid bytes must each be refused with a fixed message.
 */
#include "velmora/jobs/curve_share_bytes.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/distributed/process_group.hpp"

namespace velmora {
namespace {

std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// Per model and level: sums with pending carries, one only of tiny terms, one empty.
CurveShare share_with_sums() {
  // Two models by three levels, covering blocks 3 to 9 of 12. Sums not touched below stay empty
  // and must cross as well.
  CurveShare share{.blocks = {3, 9}, .block_count = 12, .model_sums = std::vector(2, std::vector<ExactSum>(3))};
  for (int i = 0; i < 3000; ++i) share.model_sums[0][0].add(0.1 / (1.0 + i));
  share.model_sums[0][1].add(std::numeric_limits<double>::denorm_min());
  // No double can hold 1e-300 and 1.0 together; their rounded sum is just 1.0.
  share.model_sums[1][0].add(1e-300);
  share.model_sums[1][0].add(1.0);
  return share;
}

// The sums cross in their whole state: merged on the other side with more terms, they give the
// bits of one sum over all terms, which a rounded double could not.
TEST(CurveShareBytes, CarriesBlocksAndExactSumsWhole) {
  const CurveShare sent = share_with_sums();
  const CurveShare received = decode_curve_share(encode_curve_share(sent));
  EXPECT_EQ(received.blocks.begin, 3u);
  EXPECT_EQ(received.blocks.end, 9u);
  EXPECT_EQ(received.block_count, 12u);
  EXPECT_FALSE(received.failure);
  ASSERT_EQ(received.model_sums.size(), 2u);
  for (std::size_t model = 0; model < 2; ++model) {
    ASSERT_EQ(received.model_sums[model].size(), 3u);
    for (std::size_t level = 0; level < 3; ++level) {
      ExactSum expected = sent.model_sums[model][level];
      ExactSum merged = received.model_sums[model][level];
      // Adding -1.0 brings out hidden low parts: for model 1, level 0 the whole state leaves
      // 1e-300, where a rounded 1.0 would leave 0.
      expected.add(-1.0);
      merged.add(-1.0);
      EXPECT_EQ(bits_of(merged.value()), bits_of(expected.value())) << model << " " << level;
    }
  }
}

TEST(CurveShareBytes, AFailureComesBackAsItsReportInItsPlace) {
  CurveShare sent{.blocks = {0, 4}, .block_count = 4};
  sent.failure = CurveShareFailure{
      .model = 1, .position = 17, .error = std::make_exception_ptr(ValidationError("Magnitude is out of range."))};
  const CurveShare received = decode_curve_share(encode_curve_share(sent));
  ASSERT_TRUE(received.failure);
  EXPECT_EQ(received.failure->model, 1u);
  EXPECT_EQ(received.failure->position, 17u);
  try {
    // The exception type does not cross. It comes back as a RemoteFailure whose text starts with
    // the old type's name, and any other type would escape this catch and fail the test.
    std::rethrow_exception(received.failure->error);
  } catch (const RemoteFailure& failure) {
    EXPECT_STREQ(failure.what(), "ValidationError: Magnitude is out of range.\n");
  }
}

TEST(CurveShareBytes, RefusesBytesThatAreNotAShare) {
  const std::string bytes = encode_curve_share(share_with_sums());
  std::string wrong_limb = bytes;
  wrong_limb[5 * 8 + 4] = 1;  // the lowest limb of the first sum beyond 32 bits
  // The last case has a fourth word with all bits set. It must be refused as cut short, not used
  // as a size, since std::bad_alloc or std::length_error would not be caught below.
  const std::vector<std::pair<std::string, std::string>> cases{
      {bytes.substr(0, bytes.size() - 1), "A hazard curve share from another process is cut short."},
      {bytes + "N", "A hazard curve share from another process holds more than one share."},
      {bytes.substr(0, bytes.size() - 1) + "X", "A hazard curve share from another process holds an unknown record."},
      {wrong_limb, "A hazard curve share from another process holds a sum that no calculation gives."},
      {std::string(24, '\0') + std::string(8, '\xff'), "A hazard curve share from another process is cut short."},
  };
  for (const auto& [bad, message] : cases) {
    try {
      decode_curve_share(bad);
      ADD_FAILURE() << message;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

}  // namespace
}  // namespace velmora
