/*
 * Checks the two validators that turn a list of weighted depths or nodal planes into a usable
 * distribution. An empty list becomes one fallback item of weight 1. Otherwise items are checked
 * in order, the weights must sum to 1 within a small tolerance, and they are then divided by their
 * sum, with the last one taking the remainder.
 */
#include "velmora/core/sources/distributions.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/core/exact_sum.hpp"

namespace velmora {
namespace {

using test::throws_validation_error;

using test::INF;
using test::NaN;

// Adds up with ExactSum, so that rounding in a plain running sum cannot hide or fake a last-bit
// error in the total.
template <typename Item>
double exact_weight_sum(const std::vector<Item>& items) {
  ExactSum sum;
  for (const Item& item : items) sum.add(item.weight);
  return sum.value();
}

TEST(DepthDistribution, EmptyBecomesTheFallbackDepth) {
  // The second argument matters only for an empty list; the tests with items pass 0.0 there and it
  // does not appear in their results.
  EXPECT_EQ(validate_depth_distribution({}, 12.5), (std::vector<DepthWeight>{{12.5, 1.0}}));
}

TEST(DepthDistribution, NormalisesWeightsSoTheySumToExactlyOne) {
  // Added in the order of the items, since the expected weights must match to the last bit. The
  // first becomes 0.5 / s, about 0.49999999999995, and the last 1 minus that.
  const double s = 0.5 + (0.5 + 1e-13);  // within 1e-12 of 1
  EXPECT_EQ(validate_depth_distribution(std::vector<DepthWeight>{{5.0, 0.5}, {15.0, 0.5 + 1e-13}}, 0.0),
            (std::vector<DepthWeight>{{5.0, 0.5 / s}, {15.0, 1.0 - 0.5 / s}}));

  // Thirds: the last weight takes what the first two leave.
  const std::vector<DepthWeight> thirds =
      validate_depth_distribution(std::vector<DepthWeight>{{1.0, 1.0 / 3.0}, {2.0, 1.0 / 3.0}, {3.0, 1.0 / 3.0}}, 0.0);
  // The three thirds add up to exactly 1.0 in double arithmetic, so the division changes nothing.
  // Two of them leave 0.33333333333333337, one step above the nearest double to 1/3.
  EXPECT_EQ(thirds[0].weight, 1.0 / 3.0);
  EXPECT_EQ(thirds[2].weight, 0.33333333333333337);
  EXPECT_EQ(exact_weight_sum(thirds), 1.0);

  EXPECT_THAT(
      [] {
        // A sum of 0.99 is far outside the tolerance and is refused instead of being scaled up to
        // 1.
        validate_depth_distribution(std::vector<DepthWeight>{{5.0, 0.5}, {15.0, 0.49}}, 0.0);
      },
      throws_validation_error("Hypocentral-depth distribution weights must sum to 1.0."));
}

// The weights of the zero-weight row sum to 1.0, so only a check on the single item can catch it.
// Zero and negative zero compare equal and count as the same depth.
TEST(DepthDistribution, RefusesWithTheFirstBrokenRuleInItemOrder) {
  struct Case {
    const char* what;
    std::vector<DepthWeight> items;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"NaN depth", {{NaN, 1.0}}, "Hypocentral-depth distribution values must be finite."},
           {"infinite weight", {{5.0, INF}}, "Hypocentral-depth distribution values must be finite."},
           {"negative depth", {{-1.0, 1.0}}, "Hypocentral depth must not be negative."},
           {"zero weight", {{5.0, 0.0}, {6.0, 1.0}}, "Hypocentral-depth weights must be greater than zero."},
           {"same depth twice", {{10.0, 0.5}, {10.0, 0.5}}, "Hypocentral-depth distribution depths must be unique."},
           {"zero and negative zero",
            {{0.0, 0.5}, {-0.0, 0.5}},
            "Hypocentral-depth distribution depths must be unique."},
           // Items are checked one after the other: the duplicate comes before the negative depth.
           {"duplicate before a bad item",
            {{10.0, 0.5}, {10.0, 0.25}, {-1.0, 0.25}},
            "Hypocentral-depth distribution depths must be unique."},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT([&] { validate_depth_distribution(c.items, 0.0); }, throws_validation_error(c.message));
  }
}

TEST(NodalPlaneDistribution, EmptyBecomesTheVerticalPlaneWithTheFallbackRake) {
  EXPECT_EQ(validate_nodal_plane_distribution({}, -90.0), (std::vector<NodalPlane>{{0.0, 90.0, -90.0, 1.0}}));
  // Without a rake the plane gets 0.0.
  EXPECT_EQ(validate_nodal_plane_distribution({}, std::nullopt), (std::vector<NodalPlane>{{0.0, 90.0, 0.0, 1.0}}));
}

TEST(NodalPlaneDistribution, AcceptsRepeatedPlanesAndNormalisesTheirWeights) {
  // Unlike depths, equal planes may appear twice and are kept as separate items. The sum is 1 +
  // 5e-13, within the tolerance but above 1, so the division makes the first two slightly smaller,
  // and by the same amount.
  const std::vector<NodalPlane> planes = validate_nodal_plane_distribution(
      std::vector<NodalPlane>{{10.0, 45.0, 90.0, 0.3}, {10.0, 45.0, 90.0, 0.3}, {200.0, 60.0, -90.0, 0.4 + 5e-13}},
      std::nullopt);
  ASSERT_EQ(planes.size(), 3u);
  EXPECT_EQ(planes[0].weight, planes[1].weight);
  EXPECT_LT(planes[0].weight, 0.3);  // divided by a sum above 1
  EXPECT_EQ(exact_weight_sum(planes), 1.0);
  EXPECT_THAT(
      [] {
        validate_nodal_plane_distribution(std::vector<NodalPlane>{{0.0, 90.0, 0.0, 0.9}}, std::nullopt);
      },
      throws_validation_error("Nodal-plane distribution weights must sum to 1.0."));
}

// Several rows break two rules at once to fix the order: finite values, strike, dip, rake, then
// weight. A strike of 360 is refused because it repeats 0. The last row shows that a dip of 90 and
// a rake of −180 are allowed limits, and that a zero weight is reported before the sum.
TEST(NodalPlaneDistribution, RefusesWithTheFirstBrokenRule) {
  struct Case {
    const char* what;
    NodalPlane plane;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"NaN rake before a bad strike", {360.0, 90.0, NaN, 1.0}, "Nodal-plane distribution values must be finite."},
           {"strike of a full turn", {360.0, 0.0, 0.0, 1.0}, "Nodal-plane strike must be in [0, 360)."},
           {"negative strike", {-0.5, 90.0, 0.0, 1.0}, "Nodal-plane strike must be in [0, 360)."},
           {"zero dip", {0.0, 0.0, 200.0, 1.0}, "Nodal-plane dip must be in (0, 90]."},
           {"dip beyond vertical", {0.0, 90.5, 0.0, 1.0}, "Nodal-plane dip must be in (0, 90]."},
           {"rake out of range", {0.0, 90.0, 180.5, 0.0}, "Nodal-plane rake must be in [-180, 180]."},
           {"zero weight", {0.0, 90.0, -180.0, 0.0}, "Nodal-plane weights must be greater than zero."},
       }) {
    SCOPED_TRACE(c.what);
    // A single plane per case, so the message can come only from the checks on that item.
    EXPECT_THAT([&] { validate_nodal_plane_distribution(std::vector<NodalPlane>{c.plane}, std::nullopt); },
                throws_validation_error(c.message));
  }
}

}  // namespace
}  // namespace velmora
