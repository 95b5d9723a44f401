/*
 * Checks the guard that predicts how many earthquake events a calculation will go through for one
 * site, so that an oversized one can be refused. The first test compares the estimates of point,
 * fault and area sources with counts made by really enumerating their events. The other two work
 * on lists of sources, where the estimates add up and the sum is held against a cap. Small bin
 * counts keep the expected values easy to work out by hand.
 */
#include "velmora/core/sources/work_estimate.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "support/expect_error.hpp"
#include "support/local_polygon.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/fault_source.hpp"
#include "velmora/core/sources/point_source.hpp"

namespace velmora {
namespace work_estimate_cases {

using test::polygon_about;
using test::throws_validation_error;

const GeoPoint SITE(0.0, 0.0);

// Four bins of 0.25 from 5 to 6.
TruncatedGutenbergRichter four_bins() {
  return TruncatedGutenbergRichter(
      {.a_value = 3.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 6.0, .bin_width = 0.25});
}

// Enumerates the source's events and counts the callbacks, giving the measured figure to hold
// against estimated_event_count. The cost grows with the real number of events, so use it on small
// sources only.
std::size_t event_count(const SeismicSource& source) {
  std::size_t count = 0;
  source.for_each_event_for_site(SITE, [&](const EarthquakeEvent&) { ++count; });
  return count;
}

// The planes decide how the area is cut up: without them it counts as whole rings, with them each
// ring is also split by ray.
AreaSource square_area(std::vector<NodalPlane> planes = {}) {
  // Side 20 km centred on the site: two 10 km rings reach its corners.
  return AreaSource({.common = {.name = "Area", .source_id = "A1", .mfd = four_bins()},
                     .polygon = polygon_about(SITE, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}),
                     .nodal_plane_distribution = std::move(planes)});
}

TEST(EstimatedEventCount, IsTheProductOfTheSourcesCounts) {
  const PointSource point({.common = {.name = "Point", .source_id = "P1", .mfd = four_bins()},
                           .location = GeoPoint(0.1, 0.1, 10.0),
                           .hypocentral_depth_distribution = {{5.0, 0.5}, {15.0, 0.5}},
                           .nodal_plane_distribution = {{0, 90, 0, 0.5}, {90, 60, 90, 0.25}, {45, 45, 0, 0.25}}});
  // 4 bins x 2 depths x 3 planes = 24. The estimate is a double, but small whole numbers are exact
  // in it, so plain equality works.
  EXPECT_EQ(point.estimated_event_count(SITE), 4.0 * 2 * 3);
  EXPECT_EQ(event_count(point), 24U);

  // 25 km of trace in cells of at most 10 km: three cells.
  const FaultSource fault({.common = {.name = "Fault", .source_id = "F1", .mfd = four_bins()},
                           .trace = {GeoPoint(0.2, 0.0), destination_point(GeoPoint(0.2, 0.0), 25.0, 0.0, 90.0)}});
  EXPECT_EQ(fault.estimated_event_count(SITE), 4.0 * 3);
  EXPECT_EQ(event_count(fault), 12U);

  // Rings with the default plane; every ray-ring piece with planes, at most rays x rings of them.
  const AreaSource rings = square_area();
  EXPECT_EQ(rings.estimated_event_count(SITE), 4.0 * 2);
  EXPECT_EQ(event_count(rings), 8U);
  const AreaSource sectors = square_area({{0, 90, 0, 0.5}, {30, 60, 90, 0.5}});
  // 4 bins x 360 rays x 2 rings x 2 planes = 5760.
  EXPECT_EQ(sectors.estimated_event_count(SITE), 4.0 * 360 * 2 * 2);
  EXPECT_LE(static_cast<double>(event_count(sectors)), sectors.estimated_event_count(SITE));
  // Half the estimate is 2880, the most that one ring can give (4 x 360 x 1 x 2), so passing takes
  // pieces from both rings.
  EXPECT_GT(static_cast<double>(event_count(sectors)), sectors.estimated_event_count(SITE) / 2);
}

TEST(RequireEstimatedEventsWithin, RefusesAboveTheCapNamingTheEstimateTheCapAndTheLargestSource) {
  const std::vector<std::shared_ptr<const ModeledSource>> sources{
      std::make_shared<const PointSource>(PointSource::Fields{
          .common = {.name = "Point", .source_id = "P1", .mfd = four_bins()}, .location = GeoPoint(0.1, 0.1, 10.0)}),
      std::make_shared<const AreaSource>(square_area({{0, 90, 0, 0.5}, {30, 60, 90, 0.5}})),
  };
  // The point source has a single location and no depth or plane lists, so its 4 bins give 4
  // events.
  EXPECT_EQ(estimated_event_count(SITE, sources), 4.0 + 5760.0);
  // A cap equal to the estimate still passes; the refusal starts above it.
  EXPECT_NO_THROW(require_estimated_events_within(SITE, sources, 5764.0));
  EXPECT_THAT([&] { require_estimated_events_within(SITE, sources, 5000.0); },
              throws_validation_error(
                  "The calculation is estimated at 5764 events, more than the cap of 5000; source \"A1\" alone gives "
                  "5760: coarsen its magnitude bins (bin_width), its depth or nodal-plane distribution, the ring width "
                  "(annulus_width_km) or angular step (annulus_angular_step_degrees) of area sources, or the "
                  "integration_spacing_km of fault sources."));
  // NaN needs its own case because ordered comparisons with it are false: a check written as cap
  // <= 0 would let it through.
  for (const double cap : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THAT([&] { require_estimated_events_within(SITE, sources, cap); },
                throws_validation_error("The cap on estimated events must be a number greater than zero."));
  }
}

// Each count within its own cap, the product far beyond the default: bins at their cap, 0.1 km
// rings, 0.1 degree steps and two planes.
TEST(RequireEstimatedEventsWithin, DefaultCapRefusesASourceThatWouldRunForDays) {
  // (8 - 4) / 5e-5 = 80,000 bins, 360 / 0.1 = 3,600 rays, about 1,415 rings to reach the corners
  // at 141.4 km, and 2 planes: roughly 8e11 events.
  const std::vector<std::shared_ptr<const ModeledSource>> sources{std::make_shared<const AreaSource>(AreaSource::Fields{
      .common = {.name = "Area",
                 .source_id = "A1",
                 .mfd = TruncatedGutenbergRichter(
                     {.a_value = 3.0, .b_value = 1.0, .min_magnitude = 4.0, .max_magnitude = 8.0, .bin_width = 5e-5})},
      .polygon = polygon_about(SITE, {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}),
      .annulus_width_km = 0.1,
      .annulus_angular_step_degrees = 0.1,
      .nodal_plane_distribution = {{0, 90, 0, 0.5}, {30, 60, 90, 0.5}}})};
  EXPECT_GT(estimated_event_count(SITE, sources), 50 * DEFAULT_MAX_ESTIMATED_EVENTS);
  EXPECT_THROW(require_estimated_events_within(SITE, sources, DEFAULT_MAX_ESTIMATED_EVENTS), ValidationError);
}

}  // namespace work_estimate_cases
}  // namespace velmora
