#include "velmora/core/sources/gaussian_area.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "support/expect_error.hpp"
#include "support/local_polygon.hpp"
#include "support/special_values.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/geos.hpp"

namespace velmora {
namespace {

using test::polygon_about;
using test::throws_validation_error;

using test::INF;
using test::NaN;
const GeoPoint EQUATOR_SITE(0.0, 0.0);

std::vector<PlanarPoint> project_about(const GeoPoint& origin, const std::vector<GeoPoint>& polygon) {
  std::vector<PlanarPoint> planar;
  planar.reserve(polygon.size());
  for (const GeoPoint& vertex : polygon) planar.push_back(local_xy_km(origin, vertex));
  return planar;
}

double largest_y(const std::vector<PlanarPoint>& vertices) { return std::ranges::max(vertices, {}, &PlanarPoint::y).y; }

// A 20 km square centred on the site: 400 km².
std::vector<GeoPoint> square_at_site() {
  return polygon_about(EQUATOR_SITE, {{-10.0, -10.0}, {10.0, -10.0}, {10.0, 10.0}, {-10.0, 10.0}});
}

// A diamond east of the site: its west tip 50 km away, its east tip (the farthest vertex) 90 km.
std::vector<GeoPoint> diamond_east_of_site() {
  return polygon_about(EQUATOR_SITE, {{50.0, 0.0}, {70.0, 20.0}, {90.0, 0.0}, {70.0, -20.0}});
}

TEST(GaussianSpatialWeight, FallsToAQuarterAtTheSourceBoundaryAndToZeroAtTheExpandedOne) {
  constexpr double B0 = 8.0;
  constexpr double B1 = 12.0;
  EXPECT_EQ(gaussian_spatial_weight(0.0, B0, B1), 1.0);
  EXPECT_DOUBLE_EQ(gaussian_spatial_weight(4.0, B0, B1), std::pow(0.25, 0.25));
  EXPECT_DOUBLE_EQ(gaussian_spatial_weight(B0, B0, B1), 0.25);
  EXPECT_DOUBLE_EQ(gaussian_spatial_weight((B0 + B1) / 2.0, B0, B1), 0.25 * std::exp(-1.0 / 8.0));
  EXPECT_DOUBLE_EQ(gaussian_spatial_weight(std::nextafter(B1, 0.0), B0, B1), 0.25 * std::exp(-0.5));
  EXPECT_EQ(gaussian_spatial_weight(B1, B0, B1), 0.0);
  EXPECT_EQ(gaussian_spatial_weight(1e9, B0, B1), 0.0);
}

TEST(GaussianSpatialWeight, RefusesWithTheFirstBrokenRule) {
  struct Case {
    double radius;
    double source_boundary;
    double expanded_boundary;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {-1.0, 0.0, 0.0, "Radius must not be negative."},
           {1.0, 0.0, 0.0, "Original boundary distance must be greater than zero."},
           {1.0, -2.0, 3.0, "Original boundary distance must be greater than zero."},
           {1.0, 2.0, 2.0, "Expanded boundary must lie outside the original boundary."},
           {1.0, 2.0, 1.0, "Expanded boundary must lie outside the original boundary."},
           // A NaN fails the rule it stands in for instead of giving a NaN weight.
           {NaN, 2.0, 3.0, "Radius must not be negative."},
           {1.0, NaN, 3.0, "Original boundary distance must be greater than zero."},
           {1.0, 2.0, NaN, "Expanded boundary must lie outside the original boundary."},
       }) {
    EXPECT_THAT([&] { gaussian_spatial_weight(c.radius, c.source_boundary, c.expanded_boundary); },
                throws_validation_error(c.message))
        << c.radius << " " << c.source_boundary << " " << c.expanded_boundary;
  }
}

TEST(GaussianExpansion, RatioZeroReturnsThePolygonUnchanged) {
  const std::vector<GeoPoint> square = square_at_site();
  EXPECT_EQ(expand_polygon_by_equivalent_radius(square, 0.0), square);
}

TEST(GaussianExpansion, BuffersByTheRatioOfTheEquivalentRadius) {
  const std::vector<GeoPoint> square = square_at_site();
  const std::vector<GeoPoint> expanded = expand_polygon_by_equivalent_radius(square, 0.25);
  // 400 km² give Req = sqrt(400 / pi) and a buffer of a quarter of it, about 2.82 km. The square is
  // exact only in the frame about the site; about its centroid (a hair away) and with the east-west
  // sides shortened by cos(0.045°) its area is 400 km² to about 1e-4 km², which moves sigma by
  // about 1e-7 km, far inside the tolerance.
  const double sigma = 0.25 * std::sqrt(400.0 / std::numbers::pi);
  const GeoPoint centroid = polygon_centroid(square);
  const std::vector<PlanarPoint> planar_square = project_about(centroid, square);
  const std::vector<PlanarPoint> planar_expanded = project_about(centroid, expanded);
  EXPECT_NEAR(largest_y(planar_expanded) - largest_y(planar_square), sigma, 1e-6);

  // The expanded ring is GEOS's buffer of the planar square, vertex for vertex: same count and,
  // up to the same 1e-4 km² and the rounding of the round trip, the same area.
  const geos::Geometry reference = geos::buffer(
      geos::polygon(std::vector<PlanarPoint>{{-10.0, -10.0}, {10.0, -10.0}, {10.0, 10.0}, {-10.0, 10.0}}), sigma);
  EXPECT_EQ(expanded.size(), geos::exterior_ring(reference).size());
  EXPECT_NEAR(geos::area(geos::polygon(planar_expanded)), geos::area(reference), 1e-3);
  EXPECT_TRUE(std::ranges::all_of(expanded, [](const GeoPoint& vertex) { return vertex.depth_km() == 0.0; }));
}

TEST(GaussianExpansion, RefusesWhatCannotBeExpanded) {
  // Unequal lobes: the centroid exists but GEOS finds the ring self-intersecting.
  const std::vector<GeoPoint> bow_tie =
      polygon_about(EQUATOR_SITE, {{0.0, 0.0}, {10.0, 10.0}, {10.0, 0.0}, {0.0, 4.0}});
  EXPECT_THAT([&] { expand_polygon_by_equivalent_radius(bow_tie, 0.25); },
              throws_validation_error("Polygon expansion requires a valid polygon with positive area."));

  // Shrinking (a negative ratio) can leave nothing, or two squares once the 1 km neck closes.
  const std::vector<GeoPoint> dumbbell = polygon_about(EQUATOR_SITE, {{0.0, 0.0},
                                                                      {10.0, 0.0},
                                                                      {10.0, 4.5},
                                                                      {20.0, 4.5},
                                                                      {20.0, 0.0},
                                                                      {30.0, 0.0},
                                                                      {30.0, 10.0},
                                                                      {20.0, 10.0},
                                                                      {20.0, 5.5},
                                                                      {10.0, 5.5},
                                                                      {10.0, 10.0},
                                                                      {0.0, 10.0}});
  const double dumbbell_equivalent_radius = std::sqrt(210.0 / std::numbers::pi);
  for (const double ratio : {-2.0, -1.0 / dumbbell_equivalent_radius}) {
    EXPECT_THAT([&] { expand_polygon_by_equivalent_radius(dumbbell, ratio); },
                throws_validation_error("Polygon expansion did not produce a single valid polygon."))
        << ratio;
  }
}

TEST(GaussianExpansion, RefusesAHaloWhoseInverseProjectionMeetsThePole) {
  // A box at 80-81° N buffered so that its north edge lands where the mean latitude of the
  // centroid and the edge is 90°: the inverse projection has no longitude there (it would land
  // within 1e-8 km of that spot, well inside the 1e-12 cosine guard of about 1e-8 km).
  const std::vector<GeoPoint> box{{80.0, 0.0}, {80.0, 10.0}, {81.0, 10.0}, {81.0, 0.0}};
  const GeoPoint centroid = polygon_centroid(box);
  const std::vector<PlanarPoint> planar = project_about(centroid, box);
  const double equivalent_radius = std::sqrt(geos::area(geos::polygon(planar)) / std::numbers::pi);
  const double north_edge_target = radians(180.0 - 2.0 * centroid.latitude()) * EARTH_RADIUS_KM;
  const double ratio = (north_edge_target - largest_y(planar)) / equivalent_radius;
  EXPECT_THAT([&] { expand_polygon_by_equivalent_radius(box, ratio); },
              throws_validation_error("Polygon expansion is not supported arbitrarily close to the poles."));
}

// A halo beyond the antimeridian or beyond a pole has coordinates out of range: the message says
// what is not supported rather than which coordinate broke its range.
TEST(GaussianExpansion, RefusesAHaloAcrossTheAntimeridianOrBeyondAPole) {
  const std::vector<GeoPoint> east_edge{{10.0, 179.8}, {10.0, 179.95}, {10.2, 179.95}, {10.2, 179.8}};
  EXPECT_THAT([&] { expand_polygon_by_equivalent_radius(east_edge, 1.0); },
              throws_validation_error("Polygon expansion across the antimeridian (longitude 180) is not supported."));
  const std::vector<GeoPoint> box{{40.0, 30.0}, {40.0, 30.1}, {40.1, 30.1}, {40.1, 30.0}};
  EXPECT_THAT([&] { expand_polygon_by_equivalent_radius(box, 1e300); },
              throws_validation_error("Polygon expansion is not supported arbitrarily close to the poles."));
}

TEST(GaussianAnnulusRecords, RingsRunFromTheNearestToTheFarthestVertex) {
  const std::vector<GeoPoint> diamond = diamond_east_of_site();
  const std::vector<GeoPoint> expanded = expand_polygon_by_equivalent_radius(diamond, 0.25);
  const std::vector<GaussianAnnulusRecord> records =
      polygon_gaussian_annulus_records(EQUATOR_SITE, diamond, expanded, 10.0, 1.0);

  // The projections round the 50 and 90 km of the construction in the last digits.
  ASSERT_EQ(records.size(), 4u);
  const double starts[] = {50.0, 60.0, 70.0, 80.0};
  double physical_area = 0.0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const GaussianAnnulusRecord& record = records[k];
    EXPECT_NEAR(record.inner_radius_km, starts[k], 1e-9);
    if (k > 0) {
      EXPECT_EQ(record.inner_radius_km, records[k - 1].outer_radius_km);
    }
    EXPECT_GT(record.representative_distance_km, record.inner_radius_km);
    EXPECT_LT(record.representative_distance_km, record.outer_radius_km);
    EXPECT_GT(record.spatial_weight, 0.0);
    physical_area += record.physical_area_km2;
  }
  EXPECT_NEAR(records.back().outer_radius_km, 90.0, 1e-9);
  // 1° rays cut the straight edges into chords of the rings: the 800 km² within 0.1 km².
  EXPECT_NEAR(physical_area, 800.0, 0.1);

  // The last ring takes what the others leave, so the weights sum to 1 up to that one rounding.
  ExactSum others;
  ExactSum all;
  for (std::size_t k = 0; k < records.size(); ++k) {
    all.add(records[k].spatial_weight);
    if (k + 1 < records.size()) others.add(records[k].spatial_weight);
  }
  EXPECT_EQ(records.back().spatial_weight, 1.0 - others.value());
  EXPECT_NEAR(all.value(), 1.0, std::numeric_limits<double>::epsilon());

  std::vector<DistanceWeight> pairs;
  pairs.reserve(records.size());
  for (const GaussianAnnulusRecord& record : records) {
    pairs.push_back({record.representative_distance_km, record.spatial_weight});
  }
  EXPECT_EQ(polygon_gaussian_annulus_distance_weights(EQUATOR_SITE, diamond, expanded, 10.0, 1.0), pairs);
}

TEST(GaussianAnnulusRecords, FollowTheGaussianAroundTheCentroid) {
  // A site at the centre of a 180-gon of radius 29 km: in every direction the source boundary is
  // at 29 km, so the weighted area of a ring [a, b] is that of exp(-k r²), k = ln 4 / 29², over
  // the ring, (pi / k)(exp(-k a²) - exp(-k b²)), and its moment has a closed form with erf. The
  // sub-cells sample the Gaussian at their area centroids, a midpoint rule on 1.25 km steps (about
  // 4e-4 relative here), and the 180-gon's edges lie within 5e-3 km of the circle: 1e-3 bounds both.
  constexpr double RADIUS = 29.0;
  constexpr int VERTICES = 180;
  std::vector<PlanarPoint> circle;
  for (int i = 0; i < VERTICES; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / VERTICES;
    circle.push_back({RADIUS * std::cos(angle), RADIUS * std::sin(angle)});
  }
  const std::vector<GeoPoint> polygon = polygon_about(EQUATOR_SITE, circle);
  const std::vector<GaussianAnnulusRecord> records = polygon_gaussian_annulus_records(
      EQUATOR_SITE, polygon, expand_polygon_by_equivalent_radius(polygon, 0.25), 10.0, 2.0);

  const double k = std::log(4.0) / (RADIUS * RADIUS);
  const auto weighted_area = [&](double a, double b) {
    return std::numbers::pi / k * (std::exp(-k * a * a) - std::exp(-k * b * b));
  };
  const auto weighted_moment = [&](double a, double b) {
    const double root_k = std::sqrt(k);
    return 2.0 * std::numbers::pi *
           ((a * std::exp(-k * a * a) - b * std::exp(-k * b * b)) / (2.0 * k) +
            std::sqrt(std::numbers::pi) / (4.0 * k * root_k) * (std::erf(root_k * b) - std::erf(root_k * a)));
  };
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].inner_radius_km, 0.0);  // the site is inside
  for (const GaussianAnnulusRecord& record : records) {
    const double a = record.inner_radius_km;
    const double b = record.outer_radius_km;
    EXPECT_NEAR(record.spatial_weight / (weighted_area(a, b) / weighted_area(0.0, RADIUS)), 1.0, 1e-3) << a;
    EXPECT_NEAR(record.representative_distance_km / (weighted_moment(a, b) / weighted_area(a, b)), 1.0, 1e-3) << a;
  }
}

TEST(GaussianAnnulusRecords, AnExpansionWithoutHaloLeavesNoWeight) {
  // Ratio 0: the expanded boundary is the source boundary in every direction.
  const std::vector<GeoPoint> diamond = diamond_east_of_site();
  EXPECT_THAT(
      [&] {
        polygon_gaussian_annulus_records(EQUATOR_SITE, diamond, expand_polygon_by_equivalent_radius(diamond, 0.0), 10.0,
                                         1.0);
      },
      throws_validation_error("Gaussian area-source annulus integration produced zero weighted source area."));
}

TEST(GaussianAnnulusRecords, RefusesBadRingsBeforeIntegrating) {
  const std::vector<GeoPoint> diamond = diamond_east_of_site();
  const std::vector<GeoPoint> expanded = expand_polygon_by_equivalent_radius(diamond, 0.25);
  struct Case {
    double width;
    double step;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {0.0, 1.0, "Gaussian annulus width must be finite and greater than zero."},
           {-10.0, 1.0, "Gaussian annulus width must be finite and greater than zero."},
           {INF, 1.0, "Gaussian annulus width must be finite and greater than zero."},
           {NaN, 1.0, "Gaussian annulus width must be finite and greater than zero."},
           // Caps checked before anything is allocated: 4e7 rings, 3.6e8 rays.
           {1e-6, 1.0, "Area-source annulus width gives more than 100000 rings."},
           {10.0, 1e-6, "Area-source angular step gives more than 36000 integration rays."},
       }) {
    EXPECT_THAT([&] { polygon_gaussian_annulus_records(EQUATOR_SITE, diamond, expanded, c.width, c.step); },
                throws_validation_error(c.message))
        << c.width << " " << c.step;
  }
}

// Both ways the site-centred grid can miss a polygon far away leave the source without rings, as
// the uniform integration is left without rings and sectors: the source contributes nothing there.
TEST(GaussianAnnulusRecords, ASiteBeyondThePolygonsReachGetsNoRings) {
  // A 0.5 km box 1000 km north-east: the boundary distance (projected about the site's latitude)
  // exceeds the farthest vertex distance (projected about the mean latitude), so the rings hold
  // nothing. A 5 km box 3000 km east, at 1.5 degrees from the site, falls between two rays of 2
  // degrees (at 1 and 3 degrees).
  const std::vector<GeoPoint> past_the_rings{{7.0, 7.0}, {7.0, 7.005}, {7.005, 7.005}, {7.005, 7.0}};
  const std::vector<GeoPoint> between_rays =
      polygon_about(EQUATOR_SITE, {{2998.0, 76.0}, {3002.0, 76.0}, {3002.0, 81.0}, {2998.0, 81.0}});
  for (const std::vector<GeoPoint>& polygon : {past_the_rings, between_rays}) {
    const std::vector<GeoPoint> expanded = expand_polygon_by_equivalent_radius(polygon, 0.25);
    EXPECT_TRUE(polygon_gaussian_annulus_records(EQUATOR_SITE, polygon, expanded, 10.0, 2.0).empty());
    EXPECT_TRUE(polygon_gaussian_annulus_distance_weights(EQUATOR_SITE, polygon, expanded, 10.0, 2.0).empty());
    EXPECT_TRUE(polygon_annulus_distance_weights(EQUATOR_SITE, polygon, 10.0, 2.0).empty());
    EXPECT_TRUE(polygon_annular_sector_points(EQUATOR_SITE, polygon, 10.0, 2.0).empty());
  }
  // A finer step reaches the box between the rays again.
  const std::vector<GeoPoint> expanded = expand_polygon_by_equivalent_radius(between_rays, 0.25);
  EXPECT_FALSE(polygon_gaussian_annulus_records(EQUATOR_SITE, between_rays, expanded, 10.0, 0.05).empty());
  EXPECT_FALSE(polygon_annulus_distance_weights(EQUATOR_SITE, between_rays, 10.0, 0.05).empty());
}

}  // namespace
}  // namespace velmora
