/*
 * Checks how an area source becomes earthquake events at one site, from the polar integration of
 * its polygon up to the finished event stream. The PolarIntegration tests call the free functions
 * that cut a polygon into rings or ring sectors around the site. The AreaSource tests build a
 * source from Fields, ask it for events at a site, and use those same functions as the reference
 * for locations and rates. Many expectations are exact floating-point equalities, so the order of
 * events and the way the last weight is formed are part of what is checked.
 */
#include "velmora/core/sources/area_source.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/expect_error.hpp"
#include "support/local_polygon.hpp"
#include "support/magnitude_bins.hpp"
#include "support/special_values.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/geometry/rupture_surface.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/sources/project.hpp"

namespace velmora {
namespace area_source_cases {

using test::polygon_about;
using test::throws_validation_error;

using test::INF;
using test::NaN;

// On the equator and the zero meridian, so a point placed due north keeps a longitude of exactly
// 0.0, which one of the tests below compares without a tolerance.
const GeoPoint SITE(0.0, 0.0);

// Side 20 km, centred on the site.
std::vector<GeoPoint> square_about_site() { return polygon_about(SITE, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}); }

using test::five_to_six;

// The smallest valid input: the fields left out keep their defaults, which the tests below rely on
// as 10 km rings, 1° rays, a depth of 10 km, an expansion ratio of 0.25 and the uniform model. A
// new object is returned on each call, so a test can spoil its copy freely.
AreaSource::Fields area_fields() {
  return {.common = {.name = "Area", .source_id = "A1", .mfd = five_to_six()}, .polygon = square_about_site()};
}

// Gathers the events in the order the source emits them, so callers can index into the result by
// bin, depth, ring and plane. A null polygon leaves a Gaussian source to its own expansion.
std::vector<EarthquakeEvent> events_at(const AreaSource& source, const GeoPoint& site,
                                       const std::vector<GeoPoint>* effective_expanded_polygon = nullptr) {
  std::vector<EarthquakeEvent> events;
  source.for_each_event_for_site(
      site, [&](const EarthquakeEvent& event) { events.push_back(event); }, effective_expanded_polygon);
  return events;
}

// The events of one bin sum to its rate: each but the last is rate x weight, the last takes the rest.
void expect_rates_split_the_bin(const std::vector<EarthquakeEvent>& bin_events, double bin_rate,
                                const std::vector<double>& branch_weights) {
  // A failed ASSERT leaves just this helper, not the calling test. Both lists must hold at least
  // one entry: two empty ones pass the size check, and back() below needs an element.
  ASSERT_EQ(bin_events.size(), branch_weights.size());
  ExactSum others;
  // Written as i + 1 < size rather than i < size - 1, which would wrap around for an unsigned size
  // of zero.
  for (std::size_t i = 0; i + 1 < bin_events.size(); ++i) {
    EXPECT_EQ(bin_events[i].annual_rate(), bin_rate * branch_weights[i]);
    others.add(bin_events[i].annual_rate());
  }
  // Exact equality holds only when the rate is formed by this very subtraction. Computing the last
  // event as rate x weight could differ in the last bit, and the bin's total would drift from its
  // rate.
  EXPECT_EQ(bin_events.back().annual_rate(), bin_rate - others.value());
}

// Works for any item with a weight member, here both rings and sectors. The same remainder rule as
// for rates applies, with a total of 1.0 instead of the bin rate.
template <typename Item>
void expect_last_weight_is_the_remainder(const std::vector<Item>& items) {
  ASSERT_FALSE(items.empty());
  ExactSum others;
  for (std::size_t i = 0; i + 1 < items.size(); ++i) others.add(items[i].weight);
  EXPECT_EQ(items.back().weight, 1.0 - others.value());
}

TEST(PolarIntegration, CountsRaysByStepAndRefusesTooManyRaysOrRings) {
  // The count is 360 divided by the step, rounded up, with a floor of 12. A 7° step gives 51.4 and
  // so 52 rays; 45° would give 8 and is raised to 12; 0.01° gives exactly 36000, which is still
  // accepted.
  EXPECT_EQ(polar_ray_count(30.0), 12u);
  EXPECT_EQ(polar_ray_count(45.0), 12u);
  EXPECT_EQ(polar_ray_count(7.0), 52u);
  EXPECT_EQ(polar_ray_count(0.5), 720u);
  EXPECT_EQ(polar_ray_count(0.01), 36'000u);
  // 360 / 0.0099 is about 36364, just over the cap. A step of zero has no finite quotient and has
  // to end in the same refusal, not in a division result turned into a count.
  for (const double step : {0.0099, 1e-9, 0.0}) {
    SCOPED_TRACE(step);
    EXPECT_THAT([&] { polar_ray_count(step); },
                throws_validation_error("Area-source angular step gives more than 36000 integration rays."));
  }
  // The count is the distance divided by the width, rounded up, but at least one: a distance of 0
  // still gets a ring, 20 / 10 gives 2 with no spare ring, and 20.5 / 10 gives 3. The last case
  // sits exactly on the cap of 100000.
  EXPECT_EQ(ring_count(0.0, 10.0), 1u);
  EXPECT_EQ(ring_count(20.0, 10.0), 2u);
  EXPECT_EQ(ring_count(20.5, 10.0), 3u);
  EXPECT_EQ(ring_count(1000.0, 0.01), 100'000u);
  // 1000 / 0.0099 is about 101010, just over the cap. With 1e-300 the quotient is finite but far
  // larger than an integer type can hold, so the limit has to apply to the floating-point value.
  for (const double width : {0.0099, 1e-300, 0.0}) {
    SCOPED_TRACE(width);
    EXPECT_THAT([&] { ring_count(1000.0, width); },
                throws_validation_error("Area-source annulus width gives more than 100000 rings."));
  }
}

TEST(PolarIntegration, SquareAboutTheSiteFillsTheInnerRingAndLeavesTheCornersToTheOuter) {
  // The sides are 10 km from the site and the corners 14.14 km, so rings of 10 km split the square
  // into its inscribed circle and the four corners.
  const std::vector<DistanceWeight> rings = polygon_annulus_distance_weights(SITE, square_about_site(), 10.0, 1.0);
  ASSERT_EQ(rings.size(), 2u);
  // Every ray crosses the whole inner ring, whose mean radius is two thirds of its outer radius;
  // only the rounding of the projection round trip of the vertices is left.
  EXPECT_NEAR(rings[0].distance_km, 20.0 / 3.0, 1e-12);
  // The 1° wedges miss about 5e-5 of the square's area near its sides, which shifts the weight by
  // about 4e-5 above π/4.
  EXPECT_NEAR(rings[0].weight, std::numbers::pi / 4.0, 1e-4);
  // The mean distance over the whole square is about 7.65 km. Taking the circle out leaves (400 ×
  // 7.65 − 314.2 × 6.67) / 85.8, about 11.26 km for the corners, which fits between these bounds.
  EXPECT_GT(rings[1].distance_km, 11.0);
  EXPECT_LT(rings[1].distance_km, 12.0);
  expect_last_weight_is_the_remainder(rings);
}

TEST(PolarIntegration, SiteOutsideTheSourceGetsNoRingBeforeItsNearestDistance) {
  // 35 to 45 km north of the site.
  const std::vector<GeoPoint> polygon = polygon_about(SITE, {{-5, 35}, {5, 35}, {5, 45}, {-5, 45}});
  // The bounds below match ring edges at multiples of 10 km from the site: the source falls into
  // 30 to 40 km and 40 to 50 km. The three nearer rings hold no area and must be left out, not
  // returned with zero weight.
  const std::vector<DistanceWeight> rings = polygon_annulus_distance_weights(SITE, polygon, 10.0, 1.0);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_GT(rings[0].distance_km, 35.0);
  EXPECT_LT(rings[0].distance_km, 40.0);
  EXPECT_GT(rings[1].distance_km, 40.0);
  // The far corners, about 45.28 km away, limit the mean distance of the outer ring from above.
  EXPECT_LT(rings[1].distance_km, std::hypot(5.0, 45.0));
  expect_last_weight_is_the_remainder(rings);
}

TEST(PolarIntegration, RingsSectorsAndGaussianRecordsHaveTheSameBitsOnAnyNumberOfThreads) {
  // Fine rings and rays over a concave source beside the site: rays leave and re-enter it.
  const std::vector<GeoPoint> polygon =
      polygon_about(SITE, {{-10, 5}, {30, 5}, {30, 40}, {20, 40}, {20, 15}, {0, 15}, {0, 40}, {-10, 40}});
  // Expanded once outside the lambda, so the runs share one input and a difference can come only
  // from the integration.
  const std::vector<GeoPoint> expanded = expand_polygon_by_equivalent_radius(polygon, 0.25);
  const auto integrate = [&](int threads) {
    // The arena limits how many threads may take part in the work started inside execute, so the
    // same call can be repeated with 1, 2 and 4.
    return tbb::task_arena(threads).execute([&] {
      // A tuple lets the three results be compared in a single step. Sums of doubles depend on the
      // order of addition, so equality holds only if partial results are combined in an order that
      // does not depend on the scheduling.
      return std::tuple(polygon_annulus_distance_weights(SITE, polygon, 0.5, 0.5),
                        polygon_annular_sector_points(SITE, polygon, 2.0, 1.0),
                        polygon_gaussian_annulus_records(SITE, polygon, expanded, 0.5, 0.5));
    });
  };
  const auto one_thread = integrate(1);
  // Makes sure there is enough work to share out. The source reaches from 5 km to 50 km from the
  // site, about 90 rings of 0.5 km.
  ASSERT_GT(std::get<0>(one_thread).size(), 50u);
  // Compared inside EXPECT_TRUE so that a failure names the thread count instead of printing the
  // long result vectors.
  for (const int threads : {2, 4}) EXPECT_TRUE(integrate(threads) == one_thread) << threads << " threads";
}

TEST(PolarIntegration, SectorPointsFollowTheRaysClockwiseFromNorth) {
  // 12 rays of 30°: each crosses the inner ring and ends in the outer one, ray by ray.
  const std::vector<SectorPoint> sectors = polygon_annular_sector_points(SITE, square_about_site(), 10.0, 30.0);
  ASSERT_EQ(sectors.size(), 24u);
  for (std::size_t j = 0; j < 12; ++j) {
    SCOPED_TRACE(j);
    // The rays run at 15°, 45° and 75° to the axes and their mirror images, so they leave the
    // square between 10.35 km and 14.14 km. Each therefore yields exactly two sectors, stored
    // nearest first, which makes 2j and 2j + 1 the inner and outer one of ray j.
    const SectorPoint& inner = sectors[2 * j];
    const SectorPoint& outer = sectors[2 * j + 1];
    // The rays start 15° counter-clockwise from east, i.e. at azimuth 75°, and turn counter-clockwise.
    const double azimuth = floored_mod(75.0 - 30.0 * static_cast<double>(j), 360.0);
    EXPECT_NEAR(inner.azimuth_degrees, azimuth, 1e-12);
    EXPECT_EQ(outer.azimuth_degrees, inner.azimuth_degrees);
    EXPECT_NEAR(inner.distance_km, 20.0 / 3.0, 1e-12);
    EXPECT_GT(outer.distance_km, 10.0);
  }
  expect_last_weight_is_the_remainder(sectors);

  // A source to the east lies at azimuths around 90°.
  const std::vector<GeoPoint> east = polygon_about(SITE, {{20, -5}, {30, -5}, {30, 5}, {20, 5}});
  // The widest angle is at the near corners, 20 km east and 5 km north or south: atan(5 / 20) is
  // 14.04°, so 15° on either side of east covers the source. Azimuths measured the wrong way round
  // or from another axis would mostly fall outside.
  for (const SectorPoint& sector : polygon_annular_sector_points(SITE, east, 10.0, 1.0)) {
    EXPECT_GT(sector.azimuth_degrees, 90.0 - 15.0);
    EXPECT_LT(sector.azimuth_degrees, 90.0 + 15.0);
  }
}

TEST(PolarIntegration, RefusesMoreSectorsThanTheCap) {
  // 36000 rays, each crossing more than 33 rings of 0.3 km.
  EXPECT_THAT([&] { polygon_annular_sector_points(SITE, square_about_site(), 0.3, 0.01); },
              throws_validation_error("Area-source polar-sector integration gives more than 1000000 sectors."));
}

TEST(PolarIntegration, RefusesAPolygonWithoutArea) {
  // Not a valid source polygon: all vertices in a line through the site.
  const std::vector<GeoPoint> line = polygon_about(SITE, {{10, 0}, {20, 0}, {30, 0}});
  EXPECT_THAT([&] { polygon_annulus_distance_weights(SITE, line, 10.0, 1.0); },
              throws_validation_error("Area-source annulus integration produced zero polygon area."));
  EXPECT_THAT([&] { polygon_annular_sector_points(SITE, line, 10.0, 1.0); },
              throws_validation_error("Area-source polar-sector integration produced zero polygon area."));
}

// Where a case breaks two rules, the expected message belongs to the one checked first. Read from
// top to bottom, these pairs fix the order: source ID, rake, polygon, depth, depth distribution,
// planes, ring width, angular step, expansion ratio, occurrence model, annulus count. Moving a
// check in the constructor changes which message a user sees and fails here.
TEST(AreaSource, RefusesWithTheFirstBrokenRule) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything. Their auto&
    // parameter resolves to AreaSource::Fields& on conversion.
    void (*change)(AreaSource::Fields&);
    const char* message;
  };
  // The sides from (0, 0) to (10, 10) and from (10, 0) to (0, 10) cross at (5, 5), although the
  // four vertices are distinct.
  const auto bow_tie = [](auto& f) { f.polygon = polygon_about(SITE, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}); };
  for (const Case& c : std::vector<Case>{
           {"blank ID before a bad rake",
            [](auto& f) {
              // A single space counts as empty, so the ID is judged by its content without
              // surrounding blanks.
              f.common.source_id = " ";
              f.rake_degrees = 200.0;
            },
            "Source ID must not be empty."},
           {"rake before polygon",
            [](auto& f) {
              f.rake_degrees = NaN;
              f.polygon = {};
            },
            "Rake must be between -180 and 180 degrees when provided."},
           {"too few vertices before depth",
            [](auto& f) {
              f.polygon.erase(f.polygon.begin() + 2, f.polygon.end());
              f.hypocentral_depth_km = NaN;
            },
            "An area source polygon requires at least three distinct vertices."},
           {"closing vertex leaves too few",
            [](auto& f) {
              // Three entries, but the last repeats the first and is taken as the closing vertex,
              // which leaves two.
              f.polygon = {f.polygon[0], f.polygon[1], f.polygon[0]};
            },
            "An area source polygon requires at least three distinct vertices."},
           {"repeated vertex", [](auto& f) { f.polygon.insert(f.polygon.begin() + 2, f.polygon[1]); },
            "An area source polygon must not contain repeated vertices."},
           {"self-intersecting", bow_tie, "An area source polygon must not self-intersect."},
           {"degenerate",
            [](auto& f) {
              // Three distinct points on the equator: the vertex count and the uniqueness check
              // pass, and the missing area is what refuses them.
              f.polygon = {GeoPoint(0.0, 0.0), GeoPoint(0.0, 0.1), GeoPoint(0.0, 0.2)};
            },
            "An area source polygon must enclose a non-zero area."},
           {"infinite depth", [](auto& f) { f.hypocentral_depth_km = INF; }, "Hypocentral depth must be finite."},
           {"negative depth before distributions",
            [](auto& f) {
              // The single depth is checked even when a distribution is given. The weight of 2.0
              // breaks the later sum rule.
              f.hypocentral_depth_km = -1.0;
              f.hypocentral_depth_distribution = {{5.0, 2.0}};
            },
            "Hypocentral depth must not be negative."},
           {"depths before planes",
            [](auto& f) {
              f.hypocentral_depth_distribution = {{5.0, 0.5}};
              f.nodal_plane_distribution = {{0.0, 0.0, 0.0, 1.0}};
            },
            "Hypocentral-depth distribution weights must sum to 1.0."},
           {"planes before width",
            [](auto& f) {
              f.nodal_plane_distribution = {{360.0, 90.0, 0.0, 1.0}};
              f.annulus_width_km = 0.0;
            },
            "Nodal-plane strike must be in [0, 360)."},
           {"zero width before step",
            [](auto& f) {
              f.annulus_width_km = 0.0;
              f.annulus_angular_step_degrees = 45.0;
            },
            "Area-source annulus width must be finite and greater than zero."},
           {"infinite width", [](auto& f) { f.annulus_width_km = INF; },
            "Area-source annulus width must be finite and greater than zero."},
           {"step of 45 before ratio",
            [](auto& f) {
              // polar_ray_count accepts 45° and raises the count to 12, but the source itself
              // refuses steps above 30°, the step at which 12 rays fill the circle.
              f.annulus_angular_step_degrees = 45.0;
              f.boundary_expansion_ratio = -1.0;
            },
            "Area-source angular step must be in the interval (0, 30] degrees."},
           {"zero step", [](auto& f) { f.annulus_angular_step_degrees = 0.0; },
            "Area-source angular step must be in the interval (0, 30] degrees."},
           {"NaN step", [](auto& f) { f.annulus_angular_step_degrees = NaN; },
            "Area-source angular step must be in the interval (0, 30] degrees."},
           {"step too fine for the ray cap, before ratio",
            [](auto& f) {
              // Inside (0, 30], so the interval check lets it through. The ray cap does not depend
              // on a site and can be applied at construction, still ahead of the ratio.
              f.annulus_angular_step_degrees = 1e-9;
              f.boundary_expansion_ratio = -1.0;
            },
            "Area-source angular step gives more than 36000 integration rays."},
           {"negative ratio before model",
            [](auto& f) {
              f.boundary_expansion_ratio = -0.1;
              f.occurrence_model = "poisson";
            },
            "Area-source boundary expansion ratio must be finite and non-negative."},
           {"NaN ratio", [](auto& f) { f.boundary_expansion_ratio = NaN; },
            "Area-source boundary expansion ratio must be finite and non-negative."},
           {"capital G before count",
            [](auto& f) {
              // The model name is compared with its case: only the lower-case spelling is
              // accepted.
              f.occurrence_model = "Gaussian";
              f.gaussian_annulus_count = 1;
            },
            "Area-source occurrence model must be 'uniform' or 'gaussian'."},
           {"annulus count 1", [](auto& f) { f.gaussian_annulus_count = 1; },
            "Gaussian area-source annulus count must be an integer greater than or equal to 2."},
       }) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so one row's change cannot leak into the next.
    AreaSource::Fields fields = area_fields();
    c.change(fields);
    EXPECT_THAT([&] { AreaSource{fields}; }, throws_validation_error(c.message));
  }
}

TEST(AreaSource, KeepsTheNormalisedFieldsAndWritesTheRecord) {
  AreaSource::Fields fields = area_fields();
  // The ring is given closed. The source drops the repeated last point and keeps three vertices,
  // together with the depth of the first one.
  fields.polygon = {GeoPoint(40.0, 30.0, 3.0), GeoPoint(40.0, 30.5), GeoPoint(40.5, 30.5), GeoPoint(40.0, 30.0, 3.0)};
  fields.hypocentral_depth_km = 12.0;
  fields.occurrence_model = "gaussian";
  fields.gaussian_annulus_count = 7;
  const AreaSource source(fields);
  EXPECT_EQ(source.source_type(), "area");
  EXPECT_TRUE(source.is_gaussian());
  EXPECT_TRUE(source.has_trivial_planes());
  EXPECT_EQ(source.polygon().size(), 3u);
  // The text is compared as a whole, so the order of the keys and the number format count as well.
  // The depth distribution was left empty and shows the single depth of 12 km with weight 1. The
  // rake stays null at the top level, while the default plane built from it carries 0.0.
  EXPECT_EQ(
      source.to_dict().dump(),
      R"({"type":"area","name":"Area","source_id":"A1","tectonic_region":"Active Shallow Crust",)"
      R"("mfd":{"a_value":3.0,"b_value":1.0,"min_magnitude":5.0,"max_magnitude":6.0,"bin_width":0.25},)"
      R"("polygon":[{"latitude":40.0,"longitude":30.0,"depth_km":3.0},)"
      R"({"latitude":40.0,"longitude":30.5,"depth_km":0.0},{"latitude":40.5,"longitude":30.5,"depth_km":0.0}],)"
      R"("hypocentral_depth_km":12.0,)"
      R"("hypocentral_depth_distribution":[{"depth_km":12.0,"weight":1.0}],"annulus_width_km":10.0,)"
      R"("annulus_angular_step_degrees":1.0,"boundary_expansion_ratio":0.25,"occurrence_model":"gaussian",)"
      R"("gaussian_annulus_count":7,"rake_degrees":null,)"
      R"("nodal_plane_distribution":[{"strike_degrees":0.0,"dip_degrees":90.0,"rake_degrees":0.0,"weight":1.0}]})");

  fields.rake_degrees = -90.0;
  EXPECT_EQ(AreaSource(fields).to_dict()["rake_degrees"], Json(-90.0));
}

// Triviality decides which integration is used: a trivial plane needs just the distance to each
// ring, other planes need sectors with an azimuth. Rake does not count, and two planes are not
// trivial even when both are vertical with strike zero.
TEST(AreaSource, PlanesAreTrivialOnlyForOneVerticalPlaneOfStrikeZero) {
  struct Case {
    const char* what;
    std::vector<NodalPlane> planes;
    bool trivial;
  };
  for (const Case& c : std::vector<Case>{
           {"default", {}, true},
           {"any rake", {{0.0, 90.0, 90.0, 1.0}}, true},
           {"weight normalised to 1", {{0.0, 90.0, 0.0, 1.0 - 1e-13}}, true},
           {"another strike", {{10.0, 90.0, 0.0, 1.0}}, false},
           {"another dip", {{0.0, 60.0, 0.0, 1.0}}, false},
           {"two planes", {{0.0, 90.0, 0.0, 0.5}, {0.0, 90.0, 0.0, 0.5}}, false},
       }) {
    SCOPED_TRACE(c.what);
    AreaSource::Fields fields = area_fields();
    fields.hypocentral_depth_distribution = {{5.0, 0.5}, {15.0, 0.5}};  // depths play no part
    fields.nodal_plane_distribution = c.planes;
    EXPECT_EQ(AreaSource(fields).has_trivial_planes(), c.trivial);
  }
}

TEST(AreaSource, RefusesSiteIndependentEvents) {
  const AreaSource source(area_fields());
  // The rings are cut around a site, so without one there is nothing to emit. The call has to fail
  // loudly, because an empty run would look like a source without seismicity.
  EXPECT_THAT([&] { source.for_each_event([](const EarthquakeEvent&) {}); },
              throws_validation_error("Area-source events are site-dependent under annulus integration; use "
                                      "iter_events_for_site(site) or HazardEngine."));
}

TEST(AreaSource, TrivialPlanePlacesOneEventPerRingDueNorthWithoutRupture) {
  AreaSource::Fields fields = area_fields();
  // With no plane given, this becomes the rake of the default vertical plane. The plane stays
  // trivial, and the events must still carry the 90°.
  fields.rake_degrees = 90.0;
  const AreaSource source(fields);
  const std::vector<DistanceWeight> rings = source.annulus_distance_weights(SITE);
  EXPECT_EQ(rings, polygon_annulus_distance_weights(SITE, source.polygon(), 10.0, 1.0));
  ASSERT_EQ(rings.size(), 2u);

  // One SiteEvents object holds the integration for the site. Its blocks match the magnitude bins
  // one to one and in the same order, which the indexing below depends on.
  const std::unique_ptr<const SiteEvents> site_events = source.events_at_site(SITE);
  const std::vector<MagnitudeBin>& bins = source.mfd().bins();
  ASSERT_EQ(site_events->block_count(), bins.size());
  for (std::size_t b = 0; b < bins.size(); ++b) {
    SCOPED_TRACE(b);
    std::vector<EarthquakeEvent> events;
    site_events->for_each_event_in_block(b, [&](const EarthquakeEvent& event) { events.push_back(event); });
    // There is one depth and one plane, both of weight 1, so the ring weights alone split the
    // rate.
    expect_rates_split_the_bin(events, bins[b].annual_rate, {rings[0].weight, rings[1].weight});
    for (std::size_t r = 0; r < events.size(); ++r) {
      const EarthquakeEvent& event = events[r];
      EXPECT_EQ(event.source_id().view(), "A1");
      EXPECT_EQ(event.magnitude(), bins[b].magnitude);
      // The depth of 10 km is the default and the last argument, 0.0, is the azimuth. For a
      // trivial plane the direction carries no information, so north stands for the whole ring.
      EXPECT_EQ(event.hypocenter(), destination_point(SITE, rings[r].distance_km, 10.0, 0.0));
      EXPECT_EQ(event.hypocenter().longitude(), 0.0);
      // Without a rupture there is no top depth or width to report either, so both optionals must
      // be empty. The angles still come from the nodal plane.
      EXPECT_EQ(event.rupture_surface(), nullptr);
      EXPECT_FALSE(event.ztor_km() || event.width_km());
      EXPECT_EQ(event.strike_degrees(), 0.0);
      EXPECT_EQ(event.dip_degrees(), 90.0);
      EXPECT_EQ(event.rake_degrees(), 90.0);
    }
  }
}

TEST(AreaSource, SplitsEachBinOverDepthsRingsAndPlanesInThatOrder) {
  AreaSource::Fields fields = area_fields();
  fields.hypocentral_depth_distribution = {{5.0, 0.3}, {15.0, 0.7}};
  const AreaSource source(fields);
  const std::vector<DistanceWeight> rings = source.annulus_distance_weights(SITE);
  ASSERT_EQ(rings.size(), 2u);
  std::vector<double> weights;
  std::vector<GeoPoint> locations;
  // Depths are the outer loop and rings the inner one: 5 km with both rings, then 15 km with both.
  // The weights are read back from the source because it stores the normalised ones, which may
  // differ from the literals in the last bit.
  for (const DepthWeight& depth : source.hypocentral_depth_distribution()) {
    for (const DistanceWeight& ring : rings) {
      weights.push_back(depth.weight * ring.weight);
      locations.push_back(destination_point(SITE, ring.distance_km, depth.depth_km, 0.0));
    }
  }
  const std::vector<EarthquakeEvent> events = events_at(source, SITE);
  const std::vector<MagnitudeBin>& bins = source.mfd().bins();
  // Two depths times two rings times one plane give four events per bin.
  ASSERT_EQ(events.size(), 4 * bins.size());
  for (std::size_t b = 0; b < bins.size(); ++b) {
    SCOPED_TRACE(b);
    // Events come bin by bin, so bin b owns the indices from 4b up to 4b + 4. Only the last of
    // these four takes the remainder.
    const std::vector<EarthquakeEvent> bin_events(events.begin() + 4 * b, events.begin() + 4 * (b + 1));
    expect_rates_split_the_bin(bin_events, bins[b].annual_rate, weights);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(bin_events[k].hypocenter(), locations[k]);
  }
}

TEST(AreaSource, NonTrivialPlanesGiveEachSectorEventAWellsCoppersmithRupture) {
  AreaSource::Fields fields = area_fields();
  fields.annulus_angular_step_degrees = 30.0;
  // The first plane would be trivial on its own. The second one makes the source non-trivial, so
  // the first also gets sectors and ruptures.
  fields.nodal_plane_distribution = {{0.0, 90.0, 0.0, 0.25}, {120.0, 45.0, 90.0, 0.75}};
  const AreaSource source(fields);
  const std::vector<SectorPoint> sectors = polygon_annular_sector_points(SITE, source.polygon(), 10.0, 30.0);
  ASSERT_EQ(sectors.size(), 24u);
  const std::vector<NodalPlane>& planes = source.nodal_plane_distribution();

  const std::vector<EarthquakeEvent> events = events_at(source, SITE);
  const std::vector<MagnitudeBin>& bins = source.mfd().bins();
  // 24 sectors times 2 planes make 48 events per bin.
  const std::size_t per_bin = sectors.size() * planes.size();
  ASSERT_EQ(events.size(), per_bin * bins.size());
  std::vector<double> weights;
  for (const SectorPoint& sector : sectors) {
    for (const NodalPlane& plane : planes) weights.push_back(sector.weight * plane.weight);
  }
  for (std::size_t b = 0; b < bins.size(); ++b) {
    SCOPED_TRACE(b);
    const std::vector<EarthquakeEvent> bin_events(events.begin() + per_bin * b, events.begin() + per_bin * (b + 1));
    expect_rates_split_the_bin(bin_events, bins[b].annual_rate, weights);
    for (std::size_t k = 0; k < per_bin; ++k) {
      const EarthquakeEvent& event = bin_events[k];
      // Planes change fastest: k = 5 is sector 2 with plane 1. The same nesting was used to fill
      // the weights above, and the two must stay in step.
      const SectorPoint& sector = sectors[k / planes.size()];
      const NodalPlane& plane = planes[k % planes.size()];
      EXPECT_EQ(event.hypocenter(), destination_point(SITE, sector.distance_km, 10.0, sector.azimuth_degrees));
      EXPECT_EQ(event.strike_degrees(), plane.strike_degrees);
      EXPECT_EQ(event.dip_degrees(), plane.dip_degrees);
      EXPECT_EQ(event.rake_degrees(), plane.rake_degrees);
      const FaultRuptureSurface* rupture = event.rupture_surface();
      // Must end the test when it fails, because the pointer is dereferenced below.
      ASSERT_NE(rupture, nullptr);
      // The reference rupture is built from the event's own hypocenter and magnitude, so its size
      // follows the bin and its position follows the sector.
      const FaultRuptureSurface expected = point_source_wc1994_surface({.hypocenter = event.hypocenter(),
                                                                        .magnitude = event.magnitude(),
                                                                        .strike_degrees = plane.strike_degrees,
                                                                        .dip_degrees = plane.dip_degrees,
                                                                        .rake_degrees = plane.rake_degrees});
      EXPECT_TRUE(std::ranges::equal(rupture->trace(), expected.trace()));
      EXPECT_EQ(rupture->upper_depth_km(), expected.upper_depth_km());
      EXPECT_EQ(rupture->lower_depth_km(), expected.lower_depth_km());
      EXPECT_EQ(event.ztor_km(), rupture->upper_depth_km());
      // The width is measured down the dip, not vertically. At 45° a vertical extent of 7 km means
      // 7 / 0.707, about 9.9 km; at 90° the two are equal.
      EXPECT_EQ(event.width_km(),
                (rupture->lower_depth_km() - rupture->upper_depth_km()) / std::sin(radians(plane.dip_degrees)));
    }
  }
}

// Reduces events to comparable values, including one depth of the rupture. It dereferences the
// rupture surface without a check, so it suits sources with non-trivial planes only; events of a
// trivial plane carry none.
std::vector<std::tuple<double, double, GeoPoint, std::optional<double>, double>> summary_of(
    const std::vector<EarthquakeEvent>& events) {
  std::vector<std::tuple<double, double, GeoPoint, std::optional<double>, double>> summary;
  summary.reserve(events.size());
  for (const EarthquakeEvent& event : events) {
    summary.emplace_back(event.magnitude(), event.annual_rate(), event.hypocenter(), event.strike_degrees(),
                         event.rupture_surface()->lower_depth_km());
  }
  return summary;
}

TEST(AreaSource, BlocksGeneratedOnSeveralThreadsAreTheSequentialEvents) {
  AreaSource::Fields fields = area_fields();
  // Same dip and rake but opposite strikes, so the strike in the summary shows if two planes trade
  // places.
  fields.nodal_plane_distribution = {{30.0, 60.0, 90.0, 0.5}, {210.0, 60.0, 90.0, 0.5}};
  const AreaSource source(fields);
  const std::unique_ptr<const SiteEvents> site_events = source.events_at_site(SITE);
  // Sized before any thread starts. Each thread then appends to its own inner vector and the outer
  // one never moves, so no lock is needed here. The SiteEvents object is shared and must allow
  // concurrent calls for different blocks.
  std::vector<std::vector<EarthquakeEvent>> blocks(site_events->block_count());
  std::vector<std::thread> threads;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // The block index is captured by value because the loop goes on changing it while the threads
    // run.
    threads.emplace_back([&, b] {
      site_events->for_each_event_in_block(b, [&](const EarthquakeEvent& event) { blocks[b].push_back(event); });
    });
  }
  // The blocks may be read only after every thread has finished.
  for (std::thread& thread : threads) thread.join();
  std::vector<EarthquakeEvent> concurrent;
  // Joined by block number, not by the order of finishing, which is what gives the sequential
  // order back.
  for (const std::vector<EarthquakeEvent>& block : blocks) {
    concurrent.insert(concurrent.end(), block.begin(), block.end());
  }
  EXPECT_EQ(summary_of(concurrent), summary_of(events_at(source, SITE)));
}

TEST(AreaSource, GaussianWithNonTrivialPlanesGivesTheUniformEvents) {
  AreaSource::Fields fields = area_fields();
  fields.nodal_plane_distribution = {{45.0, 60.0, -90.0, 1.0}};
  // The source is a temporary that is gone after this statement, while the events are read further
  // down. An event must therefore not depend on its source staying alive.
  const std::vector<EarthquakeEvent> uniform = events_at(AreaSource(fields), SITE);
  fields.occurrence_model = "gaussian";
  // If this path used the Gaussian rings, the zero ratio would make it throw. Equal events show
  // that sources with non-trivial planes go through the uniform sectors whatever the occurrence
  // model says.
  fields.boundary_expansion_ratio = 0.0;  // would leave the Gaussian rings without weight
  const std::vector<EarthquakeEvent> gaussian = events_at(AreaSource(fields), SITE);
  ASSERT_FALSE(uniform.empty());
  EXPECT_EQ(summary_of(gaussian), summary_of(uniform));
}

TEST(AreaSource, GaussianRingsComeFromTheEffectivePolygonOrElseTheOwnExpansion) {
  AreaSource::Fields fields = area_fields();
  EXPECT_THAT([&] { AreaSource(fields).gaussian_annulus_records(SITE); },
              throws_validation_error("Gaussian annulus records require occurrence_model='gaussian'."));

  fields.occurrence_model = "gaussian";
  fields.hypocentral_depth_km = 7.0;
  const AreaSource source(fields);
  // 0.25 is the default ratio, repeated here because the source expands its own polygon with it
  // when no effective polygon is passed.
  const std::vector<GeoPoint> expanded = expand_polygon_by_equivalent_radius(source.polygon(), 0.25);
  const std::vector<GaussianAnnulusRecord> records = source.gaussian_annulus_records(SITE);
  EXPECT_EQ(records, polygon_gaussian_annulus_records(SITE, source.polygon(), expanded, 10.0, 1.0));
  // For a Gaussian source this call returns the records reduced to distance and weight, one ring
  // per record and in the same order.
  const std::vector<DistanceWeight> rings = source.annulus_distance_weights(SITE);
  ASSERT_EQ(rings.size(), records.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    EXPECT_EQ(rings[r].distance_km, records[r].representative_distance_km);
    EXPECT_EQ(rings[r].weight, records[r].spatial_weight);
  }
  // The trivial plane places the events at the Gaussian rings.
  const std::vector<EarthquakeEvent> events = events_at(source, SITE);
  ASSERT_EQ(events.size(), rings.size() * source.mfd().bins().size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    // The first rings.size() events all belong to the first bin, since there is one depth and one
    // plane, so r indexes both lists.
    EXPECT_EQ(events[r].hypocenter(), destination_point(SITE, rings[r].distance_km, 7.0, 0.0));
  }

  // Without an expansion no sample gets weight, unless a wider effective polygon is given.
  fields.boundary_expansion_ratio = 0.0;
  const AreaSource unexpanded(fields);
  const std::string no_weight = "Gaussian area-source annulus integration produced zero weighted source area.";
  EXPECT_THAT([&] { unexpanded.annulus_distance_weights(SITE); }, throws_validation_error(no_weight));
  // The failure comes when the site is prepared, before a block is asked for, so a caller never
  // receives part of the events.
  EXPECT_THAT([&] { unexpanded.events_at_site(SITE); }, throws_validation_error(no_weight));
  // The wider polygon replaces the source's own expansion entirely: with it, a ratio of 0 gives
  // exactly the results of the source with 0.25.
  EXPECT_EQ(unexpanded.annulus_distance_weights(SITE, &expanded), rings);
  EXPECT_EQ(unexpanded.gaussian_annulus_records(SITE, &expanded), records);
  EXPECT_EQ(events_at(unexpanded, SITE, &expanded).size(), events.size());
}

TEST(AreaSource, SiteFailingTheRingCapLeavesTheSourceUsable) {
  AreaSource::Fields fields = area_fields();
  fields.annulus_width_km = 1e-3;  // 100 km at most
  fields.annulus_angular_step_degrees = 30.0;
  const AreaSource source(fields);
  // About 500 km at 0.001 km per ring would need some 500000 rings. The number depends on the
  // site, so the constructor cannot refuse it in advance.
  const GeoPoint far_site = destination_point(SITE, 500.0, 0.0, 0.0);
  EXPECT_THAT([&] { source.events_at_site(far_site); },
              throws_validation_error("Area-source annulus width gives more than 100000 rings."));
  EXPECT_THAT([&] { source.annulus_distance_weights(far_site); },
              throws_validation_error("Area-source annulus width gives more than 100000 rings."));
  // The same source is used again after two refusals. The corners at 14.14 km call for about 14000
  // rings here, well under the cap.
  const std::vector<DistanceWeight> rings = source.annulus_distance_weights(SITE);
  EXPECT_GT(rings.size(), 10'000u);
  expect_last_weight_is_the_remainder(rings);
}

TEST(AreaSource, RefusesMoreEventsPerBinThanTheCap) {
  AreaSource::Fields fields = area_fields();
  fields.annulus_angular_step_degrees = 0.5;  // 720 rays over 2 rings: 1440 sectors
  // The depths have to differ from one another, which the loop index ensures. The strikes differ
  // too, and all stay below 360.
  for (int i = 0; i < 101; ++i) {
    fields.hypocentral_depth_distribution.push_back({static_cast<double>(i), 1.0 / 101.0});
    fields.nodal_plane_distribution.push_back({static_cast<double>(i), 90.0, 0.0, 1.0 / 101.0});
  }
  // 1440 x 101 x 101 events per bin.
  EXPECT_THAT([&] { AreaSource(fields).events_at_site(SITE); },
              throws_validation_error("Area-source events at a site exceed 10000000 per magnitude bin."));
}

// Sites at growing distance from the example project's Gaussian sources and from uniform sources
// with and without nodal planes, up to the far side of the Earth. Far away the polygon falls past
// the rings or between two rays, and the source then contributes nothing; nearer, each bin's events
// share its rate. No distance is refused.
TEST(AreaSource, EverySiteGetsEventsOrNothingAndNeverARefusal) {
  const Project project = Project::load_json(std::filesystem::path(VELMORA_EXAMPLES) / "area_source_project.json");
  // These are borrowed pointers: the project and the two local sources must outlive the loops. The
  // cast below gives null for any other source type, so the example project may contain area
  // sources only.
  std::vector<const AreaSource*> sources;
  for (const ModeledSourcePtr& source : project.sources())
    sources.push_back(dynamic_cast<const AreaSource*>(source.get()));
  AreaSource::Fields small = area_fields();
  // A square of 4 km by 4 km, small enough to slip between two 1° rays once the site is far away.
  small.polygon = polygon_about(GeoPoint(40.9, 30.4), {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
  const AreaSource uniform(small);
  small.nodal_plane_distribution = {{.strike_degrees = 30.0, .dip_degrees = 60.0, .rake_degrees = 90.0, .weight = 1.0}};
  const AreaSource uniform_planes(small);
  sources.push_back(&uniform);
  sources.push_back(&uniform_planes);

  const GeoPoint centre(40.9, 30.4);
  std::size_t sites_beyond_reach = 0;
  for (const double azimuth : {0.0, 75.0, 180.0, 250.0}) {
    // Half the Earth's circumference is about 20000 km, so the last entry lies close to the
    // antipode of the sources.
    for (const double distance_km : {0.0, 30.0, 150.0, 600.0, 2000.0, 5000.0, 9000.0, 14000.0, 19500.0}) {
      const GeoPoint site = destination_point(centre, distance_km, 0.0, azimuth);
      for (const AreaSource* source : sources) {
        SCOPED_TRACE(source->source_id() + " " + std::to_string(azimuth) + " " + std::to_string(distance_km));
        const std::vector<EarthquakeEvent> events = events_at(*source, site);
        // An empty list is a valid answer, but just for distant sites. The comparison is strict,
        // so the sites at 150 km must still get events.
        if (events.empty()) {
          ++sites_beyond_reach;
          EXPECT_GT(distance_km, 150.0);
          continue;
        }
        for (const MagnitudeBin& bin : source->mfd().bins()) {
          ExactSum bin_rate;
          for (const EarthquakeEvent& event : events) {
            // Stops at the first bad value, before an infinity or NaN can enter the sum and blur
            // the message.
            ASSERT_TRUE(std::isfinite(event.annual_rate()));
            // Events copy the magnitude of their bin, so exact equality is enough to sort them.
            if (event.magnitude() == bin.magnitude) bin_rate.add(event.annual_rate());
          }
          // The last event of a bin takes what the others leave: one rounding step.
          EXPECT_NEAR(bin_rate.value(), bin.annual_rate,
                      2.0 * std::numeric_limits<double>::epsilon() * bin.annual_rate);
        }
      }
    }
  }
  // The table reaches past every source somewhere.
  EXPECT_GT(sites_beyond_reach, 0U);
}

TEST(AreaSource, MinimumDistanceIsZeroHorizontallyInsideAndToTheBoundaryOutside) {
  AreaSource::Fields fields = area_fields();
  // The nearer depth is listed second, so taking the first entry instead of the smallest distance
  // would fail.
  fields.hypocentral_depth_distribution = {{15.0, 0.5}, {5.0, 0.5}};
  const AreaSource source(fields);
  // The site lies inside the polygon and 1 km down, which leaves only the vertical gap: |5 − 1| =
  // 4, against 14 for the other depth.
  EXPECT_EQ(source.minimum_distance_km(GeoPoint(0.0, 0.0, 1.0)), 4.0);
  // 30 km north of the centre, where the nearest side is the northern one at 10 km.
  const GeoPoint outside = destination_point(SITE, 30.0, 0.0, 0.0);
  const double boundary = polygon_boundary_distance_km(outside, source.polygon());
  EXPECT_NEAR(boundary, 20.0, 1e-6);
  // The horizontal 20 km and the 5 km of the shallower depth combine to about 20.6 km. The
  // boundary value computed above is reused, so the comparison can be exact.
  EXPECT_EQ(source.minimum_distance_km(outside), std::hypot(boundary, 5.0));
}

}  // namespace area_source_cases
}  // namespace velmora
