#include "velmora/jobs/map_share.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

// A block's points and failures cross for every map of the share, each map's in its own order,
// each level with its exact bits, and come back as the engine builds them from the sites.
TEST(MapShare, CarriesEveryMapsLevelsBitForBitAndFailuresInSiteOrder) {
  const std::vector<Site> block{Site("a", 40.1, 30.2, 760), Site("far", 0.0, 0.0, 400), Site("c", 40.3, 30.4, 300)};
  const double awkward = std::nextafter(0.1, 1.0);
  const double tiny = std::numeric_limits<double>::denorm_min();
  const std::vector<HazardMap> maps{
      HazardMap(1.0 / 475, "PGA", "g", std::nullopt,
                {HazardMapPoint("a", 40.1, 30.2, 760, awkward), HazardMapPoint("c", 40.3, 30.4, 300, tiny)},
                {HazardMapFailure("far", 0.0, 0.0, "No level reaches the rate, \"far\".")}),
      HazardMap(1e-6, "PGA", "g", std::nullopt, {HazardMapPoint("c", 40.3, 30.4, 300, 2.5)},
                {HazardMapFailure("a", 40.1, 30.2, "Beyond a's curve."), HazardMapFailure("far", 0.0, 0.0, "Far.")})};
  const std::string bytes = encode_map_share(block, maps);

  std::vector<MapSiteResults> results(2);
  decode_map_share(bytes, block, results);
  const std::vector<HazardMapPoint>& points = results[0].points;
  const std::vector<HazardMapFailure>& failures = results[0].failures;
  ASSERT_EQ(points.size(), 2u);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(points[0].intensity_level()), std::bit_cast<std::uint64_t>(awkward));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(points[1].intensity_level()), std::bit_cast<std::uint64_t>(tiny));
  EXPECT_EQ(points[1].site_name(), "c");
  EXPECT_EQ(points[1].vs30(), 300);
  EXPECT_EQ(failures[0].site_name(), "far");
  EXPECT_EQ(failures[0].message(), "No level reaches the rate, \"far\".");
  ASSERT_EQ(results[1].points.size(), 1u);
  EXPECT_EQ(results[1].points[0].site_name(), "c");
  EXPECT_EQ(results[1].points[0].intensity_level(), 2.5);
  ASSERT_EQ(results[1].failures.size(), 2u);
  EXPECT_EQ(results[1].failures[0].message(), "Beyond a's curve.");
  EXPECT_EQ(results[1].failures[1].site_name(), "far");

  // Bytes that do not fit the block and the number of maps are refused, never read past.
  for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), bytes + "P", std::string("X") + bytes}) {
    std::vector<MapSiteResults> two(2);
    EXPECT_THROW(decode_map_share(bad, block, two), std::runtime_error);
  }
  for (const std::size_t count : {1u, 3u}) {
    std::vector<MapSiteResults> other(count);
    EXPECT_THROW(decode_map_share(bytes, block, other), std::runtime_error);
  }
}

}  // namespace
}  // namespace velmora
