#include "velmora/cli/scenario_rupture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "support/expect_error.hpp"

namespace velmora {
namespace {

// The site is placed by great-circle steps and measured in a planar projection about it: the two
// agree to rounding of the degree-radian round trips, far below this.
constexpr double PLACEMENT_TOLERANCE_KM = 1e-9;

struct RuptureDistanceCase {
  std::string name;
  ScenarioRupture rupture;
  double rjb_km;
  double rupture_km;
  double rx_km;
};

// Distances worked out by hand in the vertical section across the strike, through the site.
TEST(ScenarioRupture, PlacesTheSiteAtTheSweptRjbOnItsSide) {
  const double cos30 = std::cos(std::numbers::pi / 6.0);
  const std::vector<RuptureDistanceCase> cases{
      {"vertical, surface rupture", {}, 10.0, 10.0, 10.0},
      {"vertical, buried, footwall", {.ztor_km = 3.0, .side = RuptureSide::FOOTWALL}, 4.0, 5.0, -4.0},
      // Beyond the lower edge (10 cos 30, 7): the edge is the nearest point.
      {"dip 30, hanging wall", {.ztor_km = 2.0, .dip_degrees = 30.0}, 5.0, std::hypot(5.0, 7.0), 5.0 + 10.0 * cos30},
      {"dip 30, footwall",
       {.ztor_km = 2.0, .dip_degrees = 30.0, .side = RuptureSide::FOOTWALL},
       5.0,
       std::hypot(5.0, 2.0),
       -5.0},
      // Over the lower edge of a 45-degree plane from the surface: the nearest point is the plane's middle.
      {"dip 45, hanging wall at Rjb 0", {.dip_degrees = 45.0}, 0.0, 5.0, 10.0 * std::cos(std::numbers::pi / 4.0)},
  };
  for (const RuptureDistanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DistanceMeasures distances = c.rupture.distances_at(c.rjb_km, c.rupture.middle_depth_km());
    EXPECT_NEAR(distances.joyner_boore_km(), c.rjb_km, PLACEMENT_TOLERANCE_KM);
    EXPECT_NEAR(distances.rupture_km(), c.rupture_km, PLACEMENT_TOLERANCE_KM);
    EXPECT_NEAR(distances.rx_km().value(), c.rx_km, PLACEMENT_TOLERANCE_KM);
    // The site faces the middle of the rupture's length.
    EXPECT_EQ(distances.ry0_km(), 0.0);
  }
}

TEST(ScenarioRupture, PutsTheHypocentreBelowTheRupturesMiddle) {
  const ScenarioRupture rupture{.ztor_km = 2.0, .width_km = 10.0, .dip_degrees = 30.0};
  EXPECT_DOUBLE_EQ(rupture.middle_depth_km(), 4.5);
  // 5 km beyond the lower edge, whose horizontal width is 10 cos 30: the middle lies half of it back.
  const double epicentral_km = 5.0 + 5.0 * std::cos(std::numbers::pi / 6.0);
  const DistanceMeasures at_middle = rupture.distances_at(5.0, rupture.middle_depth_km());
  EXPECT_NEAR(at_middle.epicentral_km(), epicentral_km, PLACEMENT_TOLERANCE_KM);
  EXPECT_NEAR(at_middle.hypocentral_km(), std::hypot(epicentral_km, 4.5), PLACEMENT_TOLERANCE_KM);
  // A given depth moves the hypocentre alone: the rupture's distances stay.
  const DistanceMeasures deeper = rupture.distances_at(5.0, 12.0);
  EXPECT_NEAR(deeper.hypocentral_km(), std::hypot(epicentral_km, 12.0), PLACEMENT_TOLERANCE_KM);
  EXPECT_EQ(deeper.rupture_km(), at_middle.rupture_km());
}

TEST(ScenarioRupture, RefusesASiteOrRuptureItCannotPlace) {
  for (const double rjb_km : {-1.0, 10000.5, std::numeric_limits<double>::infinity(), std::nan("")}) {
    EXPECT_THAT([&] { (void)ScenarioRupture{}.distances_at(rjb_km, 5.0); },
                test::throws_validation_error("Rjb must be from 0 to 10000 km."))
        << rjb_km;
  }
  // The farthest site beside the widest shallow rupture is still placed where it belongs (to the
  // placement's rounding at ten thousand km).
  const ScenarioRupture widest{.width_km = 1000.0, .dip_degrees = 0.5};
  EXPECT_NEAR(widest.distances_at(10000.0, widest.middle_depth_km()).joyner_boore_km(), 10000.0, 1e-6);
  EXPECT_THAT([] { (void)ScenarioRupture{.width_km = 1000.5}.distances_at(1.0, 5.0); },
              test::throws_validation_error("The rupture's width must be at most 1000 km."));
}

}  // namespace
}  // namespace velmora
