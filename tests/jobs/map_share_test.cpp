#include "velmora/jobs/map_share.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

// A block's points and failures cross in their own order, each level with its exact bits, and
// come back as the engine builds them from the sites.
TEST(MapShare, CarriesLevelsBitForBitAndFailuresInSiteOrder) {
  const std::vector<Site> block{Site("a", 40.1, 30.2, 760), Site("far", 0.0, 0.0, 400), Site("c", 40.3, 30.4, 300)};
  const double awkward = std::nextafter(0.1, 1.0);
  const double tiny = std::numeric_limits<double>::denorm_min();
  const HazardMap map(1.0 / 475, "PGA", "g", std::nullopt,
                      {HazardMapPoint("a", 40.1, 30.2, 760, awkward), HazardMapPoint("c", 40.3, 30.4, 300, tiny)},
                      {HazardMapFailure("far", 0.0, 0.0, "No level reaches the rate, \"far\".")});
  const std::string bytes = encode_map_share(block, map);

  std::vector<HazardMapPoint> points;
  std::vector<HazardMapFailure> failures;
  decode_map_share(bytes, block, points, failures);
  ASSERT_EQ(points.size(), 2u);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(points[0].intensity_level()), std::bit_cast<std::uint64_t>(awkward));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(points[1].intensity_level()), std::bit_cast<std::uint64_t>(tiny));
  EXPECT_EQ(points[1].site_name(), "c");
  EXPECT_EQ(points[1].vs30(), 300);
  EXPECT_EQ(failures[0].site_name(), "far");
  EXPECT_EQ(failures[0].message(), "No level reaches the rate, \"far\".");

  // Bytes that do not fit the block are refused, never read past.
  for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), bytes + "P", std::string("X") + bytes}) {
    EXPECT_THROW(decode_map_share(bad, block, points, failures), std::runtime_error);
  }
}

}  // namespace
}  // namespace velmora
