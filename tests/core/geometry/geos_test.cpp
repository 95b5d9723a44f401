#include "velmora/core/geometry/geos.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "support/expect_error.hpp"

namespace velmora {
namespace {

using test::throws_error;

// What GEOS says about a polygon given one vertex (two points once closed).
const std::string TWO_POINT_RING =
    "IllegalArgumentException: Invalid number of points in LinearRing found 2 - must be 0 or >= 4";

// Area of a square of the given side buffered by `distance` with round joins of 16 segments per
// quarter circle: the square, four edge strips, and four corner fans of 16 chords each.
double buffered_square_area(double side, double distance) {
  return side * side + 4.0 * side * distance + 32.0 * distance * distance * std::sin(std::numbers::pi / 32.0);
}

std::vector<PlanarPoint> square(double side, double x0 = 0.0) {
  return {{x0, 0.0}, {x0 + side, 0.0}, {x0 + side, side}, {x0, side}};
}

TEST(Geos, ErrorsCarryTheLibraryMessageAndLeaveTheContextUsable) {
  const std::vector<PlanarPoint> single_vertex{{1.0, 2.0}};
  const std::vector<PlanarPoint> not_a_number{{std::numeric_limits<double>::quiet_NaN(), 0.0}, {1.0, 0.0}, {0.0, 1.0}};
  // The sanitizer build checks that no sequence, ring or geometry leaks on these paths.
  EXPECT_THAT([&] { geos::polygon(single_vertex); }, throws_error<GeometryError>(TWO_POINT_RING));
  EXPECT_THAT(
      [&] { geos::polygon(not_a_number); },
      throws_error<GeometryError>("IllegalArgumentException: Points of LinearRing do not form a closed linestring"));
  const geos::Geometry point = geos::point({1.0, 2.0});
  EXPECT_THAT([&] { geos::exterior_ring(point); },
              throws_error<GeometryError>("IllegalArgumentException: Invalid argument (must be a Polygon)"));

  // The next call on the same thread succeeds.
  EXPECT_DOUBLE_EQ(geos::area(geos::polygon(square(2.0))), 4.0);
}

TEST(Geos, NoVerticesGiveTheEmptyPolygon) {
  const geos::Geometry empty = geos::polygon({});
  EXPECT_TRUE(geos::is_empty(empty));
  EXPECT_EQ(geos::type_of(empty), geos::GeometryType::POLYGON);
  EXPECT_TRUE(geos::exterior_ring(empty).empty());
}

TEST(Geos, BufferOfASquareHasTheAreaOfItsRoundJoins) {
  const geos::Geometry buffered = geos::buffer(geos::polygon(square(10.0)), 1.0);
  EXPECT_EQ(geos::type_of(buffered), geos::GeometryType::POLYGON);
  EXPECT_TRUE(geos::is_valid(buffered));
  // GEOS puts the corner vertices on the circle, so the area is that of the chords exactly, up to
  // the rounding of about 70 vertex coordinates near 10 (relative 1e-12 is far above it).
  EXPECT_NEAR(geos::area(buffered), buffered_square_area(10.0, 1.0), 1e-12 * buffered_square_area(10.0, 1.0));

  // The ring comes without its closing repeat: 4 edges and 4 corners of 16 chords.
  const std::vector<PlanarPoint> ring = geos::exterior_ring(buffered);
  EXPECT_EQ(ring.size(), 4u * 17u);
  EXPECT_NE(ring.front(), ring.back());
  const geos::Bounds box = geos::bounds(buffered);
  EXPECT_EQ(box.min_x, -1.0);
  EXPECT_EQ(box.max_y, 11.0);
}

TEST(Geos, OverlaysAndCollectionsOwnTheirParts) {
  // A 5 x 2 rectangle less a vertical strip one wide leaves two parts, which unite again.
  const geos::Geometry rectangle = geos::rectangle({.min_x = 0.0, .min_y = 0.0, .max_x = 5.0, .max_y = 2.0});
  const geos::Geometry strip = geos::rectangle({.min_x = 2.0, .min_y = -1.0, .max_x = 3.0, .max_y = 3.0});
  const geos::Geometry cut = geos::difference(rectangle, strip);
  EXPECT_EQ(geos::type_of(cut), geos::GeometryType::MULTI_POLYGON);
  const std::vector<geos::Geometry> parts = geos::parts(cut);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_DOUBLE_EQ(geos::area(parts[0]) + geos::area(parts[1]), 8.0);
  EXPECT_TRUE(geos::covers(rectangle, parts[1]));
  EXPECT_DOUBLE_EQ(geos::area(geos::unary_union(parts)), 8.0);

  const geos::Geometry sites = geos::multi_point(std::vector<PlanarPoint>{{1.0, 1.0}, {4.0, 1.0}});
  const geos::Geometry envelope = geos::rectangle({.min_x = -10.0, .min_y = -10.0, .max_x = 15.0, .max_y = 10.0});
  const geos::Geometry cells = geos::voronoi_diagram(sites, envelope);
  EXPECT_EQ(geos::parts(cells).size(), 2u);
  // The cells tile the envelope (the two areas are sums of a few products of small integers).
  EXPECT_NEAR(geos::area(cells), geos::area(envelope), 1e-9);
}

TEST(Geos, EveryThreadHasItsOwnContext) {
  constexpr int THREADS = 4;
  constexpr int ROUNDS = 50;
  std::vector<int> failures(THREADS, 0);
  std::vector<std::thread> workers;
  workers.reserve(THREADS);
  for (int t = 0; t < THREADS; ++t) {
    workers.emplace_back([t, &failures] {
      const double side = 4.0 + t;
      for (int round = 0; round < ROUNDS; ++round) {
        const geos::Geometry buffered = geos::buffer(geos::polygon(square(side)), 0.5);
        if (std::abs(geos::area(buffered) - buffered_square_area(side, 0.5)) > 1e-9) ++failures[t];
        // An error on one thread neither leaks into nor takes the message of another.
        try {
          geos::polygon(std::vector<PlanarPoint>{{side, side}});
          ++failures[t];
        } catch (const GeometryError& error) {
          if (error.what() != TWO_POINT_RING) ++failures[t];
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_THAT(failures, ::testing::Each(0));
}

TEST(Geos, VersionTextNamesTheLibraryRelease) {
  EXPECT_THAT(geos::version_text(), ::testing::MatchesRegex("GEOS [0-9]+\\.[0-9]+\\.[0-9]+"));
}

}  // namespace
}  // namespace velmora
