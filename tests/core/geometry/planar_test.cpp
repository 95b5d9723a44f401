#include "velmora/core/geometry/planar.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/geometry/geos.hpp"

namespace velmora {
namespace planar_cases {

using test::throws_validation_error;

// Length of one degree of a great circle.
constexpr double KM_PER_DEGREE = EARTH_RADIUS_KM * std::numbers::pi / 180.0;
// Expected values below come from plane trigonometry; the code reaches them through degree-radian
// conversions and cosines, so they agree to rounding, far below a micrometre.
constexpr double KM_TOLERANCE = 1e-9;
constexpr double DEGREE_TOLERANCE = 1e-12;

TEST(FlooredMod, TakesTheSignOfTheDivisor) {
  struct Case {
    double x, divisor, expected;
  };
  for (const Case& c : std::vector<Case>{{-1.0, 360.0, 359.0},
                                         {361.0, 360.0, 1.0},
                                         {-721.0, 360.0, 359.0},
                                         {-360.0, 360.0, 0.0},
                                         {-0.0, 360.0, 0.0},
                                         {5.0, -360.0, -355.0},
                                         // rounds onto the divisor when shifted: the range is half open
                                         {-1e-20, 360.0, 0.0}}) {
    SCOPED_TRACE(c.x);
    const double result = floored_mod(c.x, c.divisor);
    EXPECT_EQ(result, c.expected);
    EXPECT_FALSE(std::signbit(result) != std::signbit(c.divisor));
  }
}

TEST(LocalProjections, OriginLatitudeProjectionWrapsTheLongitudeAndScalesByTheOriginLatitude) {
  // Across the antimeridian the point one degree east stays one degree east.
  const PlanarPoint across = to_local_xy_km(GeoPoint(1.0, -179.5), GeoPoint(0.0, 179.5));
  EXPECT_NEAR(across.x, KM_PER_DEGREE, KM_TOLERANCE);
  EXPECT_NEAR(across.y, KM_PER_DEGREE, KM_TOLERANCE);

  const PlanarPoint north = to_local_xy_km(GeoPoint(70.0, 11.0), GeoPoint(60.0, 10.0));
  EXPECT_NEAR(north.x, KM_PER_DEGREE * 0.5, KM_TOLERANCE);  // cos 60° at the origin, not at the point
  EXPECT_NEAR(north.y, 10.0 * KM_PER_DEGREE, KM_TOLERANCE);
}

TEST(LocalProjections, MeanLatitudeProjectionTakesOriginFirstAndInvertsUpToRounding) {
  const GeoPoint origin(40.0, 30.0);
  const GeoPoint point(41.0, 31.0);
  const PlanarPoint xy = local_xy_km(origin, point);
  EXPECT_NEAR(xy.x, KM_PER_DEGREE * std::cos(40.5 * std::numbers::pi / 180.0), KM_TOLERANCE);
  EXPECT_NEAR(xy.y, KM_PER_DEGREE, KM_TOLERANCE);
  const PlanarPoint reversed = local_xy_km(point, origin);
  EXPECT_NEAR(reversed.x, -xy.x, KM_TOLERANCE);
  EXPECT_NEAR(reversed.y, -xy.y, KM_TOLERANCE);

  const LatLon back = from_local_xy_km(origin, xy);
  EXPECT_NEAR(back.latitude, 41.0, DEGREE_TOLERANCE);
  EXPECT_NEAR(back.longitude, 31.0, DEGREE_TOLERANCE);
  const LatLon far = from_local_xy_km(origin, {-250.0, 120.0});
  const PlanarPoint again = local_xy_km(origin, GeoPoint(far.latitude, far.longitude));
  EXPECT_NEAR(again.x, -250.0, KM_TOLERANCE);
  EXPECT_NEAR(again.y, 120.0, KM_TOLERANCE);
}

TEST(SegmentDistance, MeasuresToTheNearestPointOfTheSegment) {
  struct Case {
    const char* what;
    GeoPoint point, start, end;
    double expected_km;
  };
  const GeoPoint origin(0.0, 0.0);
  for (const Case& c : std::vector<Case>{
           {"foot inside", origin, GeoPoint(-1.0, 1.0), GeoPoint(1.0, 1.0), KM_PER_DEGREE},
           {"beyond the end", GeoPoint(3.0, 1.0), GeoPoint(-1.0, 1.0), GeoPoint(1.0, 1.0), 2.0 * KM_PER_DEGREE},
           {"before the start", GeoPoint(-3.0, 1.0), GeoPoint(-1.0, 1.0), GeoPoint(1.0, 1.0), 2.0 * KM_PER_DEGREE},
           {"ends coincide", origin, GeoPoint(0.5, 0.5), GeoPoint(0.5, 0.5), 0.5 * std::sqrt(2.0) * KM_PER_DEGREE}}) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(distance_to_segment_km(c.point, c.start, c.end), c.expected_km, KM_TOLERANCE);
  }
}

TEST(SegmentDistance, PolygonBoundaryIncludesTheClosingEdgeThatAPolylineLacks) {
  const std::vector<GeoPoint> square{GeoPoint(-1.0, -1.0), GeoPoint(-1.0, 1.0), GeoPoint(1.0, 1.0),
                                     GeoPoint(1.0, -1.0)};
  const GeoPoint west(0.0, -1.5);  // nearest to the closing edge, from (1, -1) back to (-1, -1)
  EXPECT_NEAR(polygon_boundary_distance_km(west, square), 0.5 * KM_PER_DEGREE, KM_TOLERANCE);
  EXPECT_NEAR(polyline_distance_km(west, square), std::hypot(0.5, 1.0) * KM_PER_DEGREE, KM_TOLERANCE);

  EXPECT_THAT([&] { polyline_distance_km(west, std::span(square).first(1)); },
              throws_validation_error("A polyline requires at least two vertices."));
  EXPECT_THAT([&] { polygon_boundary_distance_km(west, std::span(square).first(2)); },
              throws_validation_error("A polygon requires at least three vertices."));
}

// Vertices as (longitude, latitude), the axes the topology tests use.
GeoPoint lon_lat(double longitude, double latitude, double depth_km = 0.0) {
  return GeoPoint(latitude, longitude, depth_km);
}

TEST(ValidateSimplePolygon, DropsAnEqualClosingVertexAndAcceptsEitherOrientation) {
  const std::vector<GeoPoint> square{lon_lat(0, 0), lon_lat(1, 0), lon_lat(1, 1), lon_lat(0, 1)};
  std::vector<GeoPoint> closed = square;
  closed.push_back(square.front());
  EXPECT_EQ(validate_simple_polygon(closed), square);

  const std::vector<GeoPoint> clockwise(square.rbegin(), square.rend());
  EXPECT_EQ(validate_simple_polygon(clockwise), clockwise);
}

TEST(ValidateSimplePolygon, RefusesWithTheFirstBrokenRule) {
  struct Case {
    const char* what;
    std::vector<GeoPoint> vertices;
    const char* message;
  };
  const char* const too_few = "An area source polygon requires at least three distinct vertices.";
  const char* const repeated = "An area source polygon must not contain repeated vertices.";
  const char* const crossing = "An area source polygon must not self-intersect.";
  for (const Case& c : std::vector<Case>{
           {"two vertices", {lon_lat(0, 0), lon_lat(1, 0)}, too_few},
           {"two after the closing vertex", {lon_lat(0, 0), lon_lat(1, 0), lon_lat(0, 0)}, too_few},
           {"closing vertex differs in depth",
            {lon_lat(0, 0), lon_lat(1, 0), lon_lat(1, 1), lon_lat(0, 1), lon_lat(0, 0, 5.0)},
            repeated},
           {"repeated inside", {lon_lat(0, 0), lon_lat(1, 0), lon_lat(1, 1), lon_lat(1, 0, 3.0)}, repeated},
           {"bow-tie", {lon_lat(0, 0), lon_lat(1, 1), lon_lat(1, 0), lon_lat(0, 1)}, crossing},
           // Every coordinate is in range, but the short way from 179.5 to -179.5 crosses 180.
           {"across the antimeridian",
            {lon_lat(179.5, 0), lon_lat(-179.5, 0), lon_lat(-179.5, 1), lon_lat(179.5, 1)},
            "An area source polygon that crosses the antimeridian (longitude 180) is not supported."},
           // In raw longitude and latitude a cap around the pole is a line of zero area.
           {"around the north pole",
            {lon_lat(0, 89.9), lon_lat(90, 89.9), lon_lat(-180, 89.9), lon_lat(-90, 89.9)},
            "An area source polygon around a pole is not supported."},
           {"repeated vertex before the pole",
            {lon_lat(0, -89.9), lon_lat(120, -89.9), lon_lat(-120, -89.9), lon_lat(120, -89.9)},
            repeated},
           // Two triangles whose tips meet within 1e-12 at the centre.
           {"touching edges",
            {lon_lat(0, 0), lon_lat(4, 0), lon_lat(2, 2), lon_lat(4, 4), lon_lat(0, 4), lon_lat(2, 2 + 2e-13)},
            crossing},
           {"collinear",
            {lon_lat(0, 0), lon_lat(1, 1), lon_lat(2, 2)},
            "An area source polygon must enclose a non-zero area."},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT([&] { validate_simple_polygon(c.vertices); }, throws_validation_error(c.message));
  }
}

// The outcome of testing every pair of vertices and of edges, the rule the sweep must agree with.
std::string pairwise_outcome(std::vector<GeoPoint> polygon) {
  if (polygon.back() == polygon.front()) polygon.pop_back();
  const std::size_t count = polygon.size();
  if (count < 3) return "An area source polygon requires at least three distinct vertices.";
  const auto at = [&](std::size_t k) {
    return PlanarPoint{polygon[k % count].longitude(), polygon[k % count].latitude()};
  };
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i + 1; j < count; ++j) {
      if (at(i) == at(j)) return "An area source polygon must not contain repeated vertices.";
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i + 2; j < count; ++j) {
      if (i == 0 && j == count - 1) continue;
      if (segments_intersect(at(i), at(i + 1), at(j), at(j + 1)))
        return "An area source polygon must not self-intersect.";
    }
  }
  return "";
}

std::string describe(const std::vector<GeoPoint>& polygon) {
  std::string text;
  for (const GeoPoint& vertex : polygon) {
    text.append("(").append(format_shortest(vertex.longitude())).append(", ");
    text.append(format_shortest(vertex.latitude())).append(") ");
  }
  return text;
}

std::string outcome(const std::vector<GeoPoint>& polygon) {
  try {
    validate_simple_polygon(polygon);
  } catch (const ValidationError& error) {
    const std::string message = error.what();
    return message == "An area source polygon must enclose a non-zero area." ? "" : message;
  }
  return "";
}

// Small polygons on a coarse grid are rich in the cases a sweep can get wrong: collinear and
// overlapping edges, vertices on other edges, vertical edges, ties in height. Shifting some
// vertices by less than the touching tolerance adds near-touches.
TEST(ValidateSimplePolygon, AgreesWithThePairwiseTestOnDegenerateRandomPolygons) {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> coordinate(0, 4);
  std::uniform_int_distribution<int> size(3, 9);
  std::uniform_int_distribution<int> nudge(-3, 3);
  int refused = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    std::vector<GeoPoint> polygon;
    const int count = size(random);
    const bool nudged = trial % 2 == 1;
    for (int k = 0; k < count; ++k) {
      const double shift = nudged ? nudge(random) * 4e-13 : 0.0;
      polygon.push_back(lon_lat(coordinate(random) + shift, coordinate(random)));
    }
    const std::string expected = pairwise_outcome(polygon);
    if (!expected.empty()) ++refused;
    ASSERT_EQ(outcome(polygon), expected) << "trial " << trial << ": " << ::testing::PrintToString(describe(polygon));
  }
  // Both outcomes are well represented.
  EXPECT_GT(refused, 5000);
  EXPECT_LT(refused, 19000);
}

TEST(SegmentsIntersect, CountsCrossingsTouchesAndOverlapsButNotNearMisses) {
  struct Case {
    const char* what;
    PlanarPoint a1, a2, b1, b2;
    bool expected;
  };
  for (const Case& c : std::vector<Case>{
           {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
           {"end on the other segment", {0, 0}, {2, 0}, {1, 0}, {1, 5}, true},
           {"within the tolerance", {0, 0}, {2, 0}, {1, 1e-13}, {1, 5}, true},
           {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
           {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false},
           {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
           {"near miss", {0, 0}, {2, 0}, {1, 1e-6}, {1, 5}, false},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(segments_intersect(c.a1, c.a2, c.b1, c.b2), c.expected);
    EXPECT_EQ(segments_intersect(c.b1, c.b2, c.a1, c.a2), c.expected);
  }
}

TEST(PointInPolygon, BothTestsFollowTheCrossingRuleOnAConcavePolygon) {
  // An L: the unit squares at (0, 0), (1, 0) and (0, 1).
  const std::vector<PlanarPoint> planar{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  std::vector<GeoPoint> geographic;
  geographic.reserve(planar.size());
  for (const PlanarPoint& p : planar) geographic.push_back(lon_lat(p.x, p.y));
  struct Case {
    double x, y;
    bool inside;
  };
  for (const Case& c : std::vector<Case>{{0.5, 0.5, true},
                                         {1.5, 0.5, true},
                                         {0.5, 1.5, true},
                                         {1.5, 1.5, false},  // the notch
                                         {3.0, 0.5, false},
                                         {-0.5, 0.5, false},
                                         {0.5, -1.0, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(point_in_local_polygon(c.x, c.y, planar), c.inside);
    EXPECT_EQ(point_in_polygon(lon_lat(c.x, c.y), geographic), c.inside);
  }
}

TEST(PolygonCentroid, IsTheAreaCentroidInLongitudeAndLatitude) {
  const GeoPoint square = polygon_centroid(
      std::vector<GeoPoint>{GeoPoint(40.0, 30.0), GeoPoint(40.0, 30.1), GeoPoint(40.1, 30.1), GeoPoint(40.1, 30.0)});
  EXPECT_NEAR(square.latitude(), 40.05, DEGREE_TOLERANCE);
  EXPECT_NEAR(square.longitude(), 30.05, DEGREE_TOLERANCE);
  EXPECT_EQ(square.depth_km(), 0.0);

  // The L of three unit squares has its centroid at 5/6 of a degree on both axes, not at the
  // mean of its vertices.
  const GeoPoint ell = polygon_centroid(std::vector<GeoPoint>{lon_lat(30, 40), lon_lat(32, 40), lon_lat(32, 41),
                                                              lon_lat(31, 41), lon_lat(31, 42), lon_lat(30, 42)});
  EXPECT_NEAR(ell.latitude(), 40.0 + 5.0 / 6.0, DEGREE_TOLERANCE);
  EXPECT_NEAR(ell.longitude(), 30.0 + 5.0 / 6.0, DEGREE_TOLERANCE);

  EXPECT_THAT(
      [] {
        polygon_centroid(std::vector<GeoPoint>{lon_lat(0, 0), lon_lat(1, 1), lon_lat(2, 2)});
      },
      throws_validation_error("Polygon centroid cannot be calculated."));
  EXPECT_THAT(
      [] {
        polygon_centroid(std::vector<GeoPoint>{lon_lat(0, 0), lon_lat(1, 1)});
      },
      throws_validation_error("A polygon requires at least three vertices."));
}

TEST(RayIntervals, FollowTheRayThroughThePolygon) {
  using Intervals = std::vector<RadialInterval>;
  struct Case {
    const char* what;
    std::vector<PlanarPoint> vertices;
    double theta;
    Intervals expected;
  };
  const std::vector<PlanarPoint> square{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const Case& c : std::vector<Case>{
           {"from inside", square, 0.0, Intervals{{0.0, 1.0}}},
           {"from outside", {{4, -1}, {6, -1}, {6, 1}, {4, 1}}, 0.0, Intervals{{4.0, 6.0}}},
           {"away from the polygon", {{4, -1}, {6, -1}, {6, 1}, {4, 1}}, std::numbers::pi, Intervals{}},
           {"through two arms",
            {{1, -2}, {2, -2}, {2, 1}, {4, 1}, {4, -2}, {5, -2}, {5, 2}, {1, 2}},
            0.0,
            Intervals{{1.0, 2.0}, {4.0, 5.0}}},
           // The ray leaves through a vertex, which counts once, for the edge that starts there.
           {"through a vertex", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 0.0, Intervals{{0.0, 1.0}}},
           // A crossing at the ray's origin opens no empty stretch.
           {"from the boundary", {{0, -1}, {2, -1}, {2, 1}, {0, 1}}, 0.0, Intervals{{0.0, 2.0}}},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ray_polygon_radial_intervals(c.vertices, c.theta), c.expected);
  }
}

TEST(DestinationPoint, TravelsAlongTheGreatCircleAndWrapsTheLongitude) {
  const GeoPoint north = destination_point(GeoPoint(0.0, 0.0), 2.0 * std::numbers::pi * EARTH_RADIUS_KM / 360.0, 7.5);
  EXPECT_NEAR(north.latitude(), 1.0, DEGREE_TOLERANCE);
  EXPECT_NEAR(north.longitude(), 0.0, DEGREE_TOLERANCE);
  EXPECT_EQ(north.depth_km(), 7.5);

  const GeoPoint east = destination_point(GeoPoint(0.0, 179.9), 0.2 * KM_PER_DEGREE, 0.0, 90.0);
  EXPECT_NEAR(east.longitude(), -179.9, DEGREE_TOLERANCE);
  EXPECT_NEAR(east.latitude(), 0.0, DEGREE_TOLERANCE);

  // Azimuths of a full turn or more are used as they are.
  const GeoPoint turned = destination_point(GeoPoint(40.0, 30.0), 50.0, 0.0, 450.0);
  const GeoPoint plain = destination_point(GeoPoint(40.0, 30.0), 50.0, 0.0, 90.0);
  EXPECT_NEAR(turned.latitude(), plain.latitude(), DEGREE_TOLERANCE);
  EXPECT_NEAR(turned.longitude(), plain.longitude(), DEGREE_TOLERANCE);
}

// The indexed form gives the same bits, looked up by the direction or by its angle: a ray passing exactly through a
// vertex, an edge through the origin and directions either side of the angle where the index wraps are among the cases.
TEST(LargestRayIntervalEnd, AgreesWithTheRayIntervalsAndSoDoesItsIndexedForm) {
  const std::vector<std::vector<PlanarPoint>> polygons{
      {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}},  // around the origin
      {{4.0, -1.0}, {6.0, -1.0}, {6.0, 1.0}, {4.0, 1.0}},    // beside it
      // A U open to the north around the origin: rays north leave and re-enter it.
      {{-3.0, -3.0}, {3.0, -3.0}, {3.0, 3.0}, {2.0, 3.0}, {2.0, -1.0}, {-2.0, -1.0}, {-2.0, 3.0}, {-3.0, 3.0}},
      // A five-pointed star, so rays pass through vertices and cross it several times.
      {{0.0, 5.0},
       {1.2, 1.6},
       {4.8, 1.5},
       {1.9, -0.6},
       {2.9, -4.0},
       {0.0, -2.0},
       {-2.9, -4.0},
       {-1.9, -0.6},
       {-4.8, 1.5},
       {-1.2, 1.6}},
      // A buffered triangle beside the origin: many short edges, as in an expanded polygon.
      geos::exterior_ring(
          geos::buffer(geos::polygon(std::vector<PlanarPoint>{{-2.0, 1.0}, {3.0, 0.5}, {0.5, 4.0}}), 0.7)),
      // The origin is a vertex, and two edges run through it.
      {{0.0, 0.0}, {3.0, 0.0}, {0.0, 3.0}},
      // A buffered ring far from the origin, seen under a narrow angle.
      geos::exterior_ring(
          geos::buffer(geos::polygon(std::vector<PlanarPoint>{{-90.0, 40.0}, {-70.0, 45.0}, {-80.0, 50.0}}), 3.0)),
  };
  std::vector<double> radii;
  for (std::size_t p = 0; p < polygons.size(); ++p) {
    const std::vector<PlanarPoint>& polygon = polygons[p];
    const RayIndexedPolygon indexed(polygon);
    std::vector<double> angles{0.0,
                               std::numbers::pi / 2.0,
                               std::numbers::pi,
                               -std::numbers::pi / 2.0,
                               std::nextafter(std::numbers::pi, 0.0),
                               -std::nextafter(std::numbers::pi, 0.0)};
    for (const PlanarPoint& vertex : polygon) angles.push_back(std::atan2(vertex.y, vertex.x));
    for (int i = 0; i < 720; ++i) angles.push_back((i + 0.5) * std::numbers::pi / 360.0);
    for (const double theta : angles) {
      const std::vector<RadialInterval> intervals = ray_polygon_radial_intervals(polygon, theta);
      const std::optional<double> expected =
          intervals.empty() ? std::nullopt : std::optional<double>(intervals.back().high_km);
      EXPECT_EQ(largest_ray_interval_end(polygon, std::cos(theta), std::sin(theta), radii), expected)
          << "polygon " << p << ", theta " << theta;
      EXPECT_EQ(indexed.largest_ray_interval_end(std::cos(theta), std::sin(theta), radii), expected)
          << "indexed polygon " << p << ", theta " << theta;
      EXPECT_EQ(indexed.largest_ray_interval_end(theta, std::cos(theta), std::sin(theta), radii), expected)
          << "indexed polygon by angle " << p << ", theta " << theta;
    }
  }
}

}  // namespace planar_cases
}  // namespace velmora
