#include "velmora/core/sources/area_partition.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "support/list_source.hpp"
#include "support/magnitude_bins.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/gaussian_area.hpp"
#include "velmora/core/sources/point_source.hpp"

namespace velmora {
namespace {

using test::throws_validation_error;

// The simplification of the effective polygons drops vertices within 1 m of their neighbours'
// line in the shared frame, so each polygon's vertices lie within 1 m of the other's boundary as
// measured there. The boundary distance is measured in a frame about the vertex instead, whose scale
// differs by far less than 1 % within a few degrees; the round trip through the shared frame adds
// only rounding.
constexpr double SIMPLIFICATION_BOUND_KM = 0.001 * 1.01;

using test::five_to_six;

// The rectangle from (south, west) to (north, east), degrees.
std::vector<GeoPoint> box(double south, double west, double north, double east) {
  return {GeoPoint(south, west), GeoPoint(south, east), GeoPoint(north, east), GeoPoint(north, west)};
}

// A square of 0.2 degrees (about 22 km north-south by 17 km east-west at latitude 40) with its
// south-west corner given.
std::vector<GeoPoint> square(double south, double west) { return box(south, west, south + 0.2, west + 0.2); }

std::shared_ptr<const AreaSource> area(const std::string& id, std::vector<GeoPoint> polygon,
                                       const std::string& occurrence_model = "gaussian", double ratio = 0.25) {
  return std::make_shared<const AreaSource>(AreaSource::Fields{
      .common = {.name = "Area " + id, .source_id = id, .mfd = five_to_six()},
      .polygon = std::move(polygon),
      .boundary_expansion_ratio = ratio,
      .occurrence_model = occurrence_model,
  });
}

SourcePtr point_source(const GeoPoint& location) {
  return std::make_shared<const PointSource>(
      PointSource::Fields{.common = {.name = "Point", .source_id = "P", .mfd = five_to_six()}, .location = location});
}

std::vector<GeoPoint> own_expansion(const AreaSource& source) {
  return expand_polygon_by_equivalent_radius(source.polygon(), source.boundary_expansion_ratio());
}

// The largest distance from a vertex of one polygon to the boundary of the other, both ways, km.
double boundary_gap_km(const std::vector<GeoPoint>& a, const std::vector<GeoPoint>& b) {
  double gap = 0.0;
  for (const GeoPoint& vertex : a) gap = std::max(gap, polygon_boundary_distance_km(vertex, b));
  for (const GeoPoint& vertex : b) gap = std::max(gap, polygon_boundary_distance_km(vertex, a));
  return gap;
}

bool holds(const std::vector<GeoPoint>& polygon, double latitude, double longitude) {
  return point_in_polygon(GeoPoint(latitude, longitude), polygon);
}

// Whether the polygon covers the other whole, up to the simplification: every vertex and edge
// midpoint of the other lies inside it or within the simplification bound of its boundary (where the
// two share an edge, the round trip through the shared frame leaves the points on either side).
bool covers_whole(const std::vector<GeoPoint>& polygon, std::span<const GeoPoint> other) {
  for (std::size_t i = 0; i < other.size(); ++i) {
    const GeoPoint& next = other[(i + 1) % other.size()];
    for (const GeoPoint& point : {other[i], GeoPoint((other[i].latitude() + next.latitude()) / 2.0,
                                                     (other[i].longitude() + next.longitude()) / 2.0)}) {
      if (!point_in_polygon(point, polygon) && polygon_boundary_distance_km(point, polygon) > SIMPLIFICATION_BOUND_KM) {
        return false;
      }
    }
  }
  return true;
}

const std::vector<GeoPoint>& entry_of(const EffectiveAreaMap& map, const std::string& id) {
  const std::vector<GeoPoint>* polygon = map.find(id);
  if (polygon == nullptr) throw std::logic_error("no entry for " + id);
  return *polygon;
}

TEST(EffectiveAreaMap, AssigningAnIdAgainReplacesItsPolygonInPlace) {
  EffectiveAreaMap map;
  map.assign("A", square(40.0, 30.0));
  map.assign("B", square(41.0, 30.0));
  map.assign("A", square(42.0, 30.0));

  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.entries()[0].first, "A");
  EXPECT_EQ(map.entries()[1].first, "B");
  EXPECT_EQ(entry_of(map, "A"), square(42.0, 30.0));
  EXPECT_EQ(entry_of(map, "B"), square(41.0, 30.0));
  EXPECT_EQ(map.find("C"), nullptr);
  EXPECT_EQ(EffectiveAreaMap{}.find("A"), nullptr);
}

TEST(AreaPartition, OnlyGaussianAreaSourcesGetEntries) {
  const std::vector<SourcePtr> none = {
      area("U", square(40.0, 30.0), "uniform"),
      point_source(GeoPoint(40.1, 30.1, 10.0)),
      std::make_shared<const test::ListSource>("L", std::vector<EarthquakeEvent>{}),
  };
  EXPECT_TRUE(partition_gaussian_area_expansions(none).empty());
  EXPECT_TRUE(partition_gaussian_area_expansions({}).empty());
}

// A uniform source overlapping the halo takes no part: the single Gaussian source keeps its own
// expansion, bit for bit.
TEST(AreaPartition, ASingleGaussianSourceKeepsItsOwnExpansionUnchanged) {
  const auto gaussian = area("G", square(40.0, 30.0));
  const std::vector<SourcePtr> sources = {
      area("U", square(40.0, 30.21), "uniform"),
      gaussian,
      point_source(GeoPoint(40.1, 30.1, 10.0)),
  };
  const EffectiveAreaMap map = partition_gaussian_area_expansions(sources);

  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.entries()[0].first, "G");
  EXPECT_EQ(map.entries()[0].second, own_expansion(*gaussian));
}

TEST(AreaPartition, SourcesFarApartKeepTheirOwnExpansions) {
  const auto west = area("W", square(40.0, 30.0));
  const auto east = area("E", square(40.5, 31.0), "gaussian", 0.5);
  const EffectiveAreaMap map = partition_gaussian_area_expansions(std::vector<SourcePtr>{west, east});

  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.entries()[0].first, "W");
  EXPECT_EQ(map.entries()[1].first, "E");
  EXPECT_LE(boundary_gap_km(entry_of(map, "W"), own_expansion(*west)), SIMPLIFICATION_BOUND_KM);
  EXPECT_LE(boundary_gap_km(entry_of(map, "E"), own_expansion(*east)), SIMPLIFICATION_BOUND_KM);
}

// Two squares 0.02 degrees (1.7 km) apart, each with a halo of about 2.7 km. The centroids lie at
// the same latitude, so the perpendicular bisector is the meridian of the reference point, halfway
// between them at longitude 30.21, at every latitude.
TEST(AreaPartition, OverlappingHalosAreSplitAlongThePerpendicularBisector) {
  const auto west = area("W", square(40.0, 30.0));
  const auto east = area("E", square(40.0, 30.22));
  const EffectiveAreaMap map = partition_gaussian_area_expansions(std::vector<SourcePtr>{west, east});
  const std::vector<GeoPoint>& west_polygon = entry_of(map, "W");
  const std::vector<GeoPoint>& east_polygon = entry_of(map, "E");

  EXPECT_TRUE(covers_whole(west_polygon, west->polygon()));
  EXPECT_TRUE(covers_whole(east_polygon, east->polygon()));
  struct Sample {
    const char* where;
    double latitude;
  };
  for (const Sample& sample :
       {Sample{"between the squares", 40.1}, Sample{"above both", 40.21}, Sample{"below both", 39.99}}) {
    SCOPED_TRACE(sample.where);
    EXPECT_TRUE(holds(west_polygon, sample.latitude, 30.207));
    EXPECT_FALSE(holds(east_polygon, sample.latitude, 30.207));
    EXPECT_TRUE(holds(east_polygon, sample.latitude, 30.213));
    EXPECT_FALSE(holds(west_polygon, sample.latitude, 30.213));
  }
  // The west halo reaches about 1 km into the east square, but that lies beyond the bisector.
  EXPECT_FALSE(holds(west_polygon, 40.1, 30.225));
  // Where no other expansion reaches, each halo is whole.
  EXPECT_TRUE(holds(west_polygon, 40.1, 29.975));
  EXPECT_TRUE(holds(east_polygon, 40.1, 30.445));
}

TEST(AreaPartition, ASourceWithoutHaloKeepsItsOwnPolygon) {
  const auto bare = area("B", square(40.0, 30.0), "gaussian", 0.0);
  const EffectiveAreaMap map =
      partition_gaussian_area_expansions(std::vector<SourcePtr>{bare, area("N", square(40.0, 30.22))});
  const std::vector<GeoPoint>& polygon = entry_of(map, "B");

  // The round trip through the shared frame moves the corners by rounding only; GEOS may start
  // the ring at another corner or turn it the other way.
  ASSERT_EQ(polygon.size(), 4u);
  for (const GeoPoint& corner : bare->polygon()) {
    SCOPED_TRACE(::testing::Message() << corner.latitude() << ", " << corner.longitude());
    EXPECT_TRUE(std::ranges::any_of(polygon, [&](const GeoPoint& vertex) {
      return std::abs(vertex.latitude() - corner.latitude()) < 1e-9 &&
             std::abs(vertex.longitude() - corner.longitude()) < 1e-9 && vertex.depth_km() == 0.0;
    }));
  }
}

// Four tiles of a box (the Voronoi cells of four random points), all without halo: the Voronoi
// edges cross their shared edges, and overlay nodes put there would come back a few metres off
// the edges, since a straight line in the shared frame is not one in longitude and latitude.
TEST(AreaPartition, TilesWithoutHaloKeepTheirOwnPolygons) {
  const std::vector<std::vector<GeoPoint>> tiles = {
      {{22.609591494071047, -47.4031266331342},
       {22.121562057301404, -47.141367618316472},
       {22.121562057301404, -47.418430202569368},
       {22.625059137787293, -47.418430202569368}},
      {{22.371128253037728, -46.983573883790221},
       {22.61956537733024, -46.774906042394399},
       {22.121562057301404, -46.774906042394399},
       {22.121562057301404, -47.059614109185397}},
      {{22.371128253037728, -46.983573883790221},
       {22.609591494071047, -47.4031266331342},
       {22.625059137787293, -47.418430202569368},
       {22.765086217476373, -47.418430202569368},
       {22.765086217476373, -46.774906042394399},
       {22.61956537733024, -46.774906042394399}},
      {{22.609591494071047, -47.4031266331342},
       {22.371128253037728, -46.983573883790221},
       {22.121562057301404, -47.059614109185397},
       {22.121562057301404, -47.141367618316472}},
  };
  std::vector<SourcePtr> sources;
  sources.reserve(tiles.size());
  for (const std::vector<GeoPoint>& tile : tiles) {
    sources.push_back(area(std::to_string(sources.size()), tile, "gaussian", 0.0));
  }
  const EffectiveAreaMap map = partition_gaussian_area_expansions(sources);

  ASSERT_EQ(map.size(), tiles.size());
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const std::vector<GeoPoint>& polygon = map.entries()[i].second;
    EXPECT_TRUE(covers_whole(polygon, tiles[i]) && covers_whole(tiles[i], polygon)) << i;
  }
}

// A narrow strip 0.26 km east of a square, longer than the square's halo: its expansion cuts the
// square's eastern halo off, and the piece beyond it, touching neither the square nor its
// centroid, is dropped although no one else claims it. The strip's centroid lies so close to the
// square that the bisector runs through the square, so the strip's halo reaches into the square.
TEST(AreaPartition, HaloPiecesCutOffFromTheSourceAreDropped) {
  const auto square_source = area("S", square(40.0, 30.0));
  const auto strip = area("T", box(39.9, 30.203, 40.3, 30.209));
  const EffectiveAreaMap map = partition_gaussian_area_expansions(std::vector<SourcePtr>{square_source, strip});
  const std::vector<GeoPoint>& square_polygon = entry_of(map, "S");
  const std::vector<GeoPoint>& strip_polygon = entry_of(map, "T");

  EXPECT_TRUE(covers_whole(square_polygon, square_source->polygon()));
  EXPECT_TRUE(holds(square_polygon, 40.1, 29.99));
  EXPECT_FALSE(holds(square_polygon, 40.1, 30.222));
  EXPECT_FALSE(holds(strip_polygon, 40.1, 30.222));
  EXPECT_TRUE(holds(strip_polygon, 40.1, 30.199));
}

// Rows of rectangles sharing their edges, as zones that tile a region: row i starts at latitude
// 38 + i * side and longitude 27, its rectangles 1.3 times as wide as high in odd rows. IDs count
// from the south-west, row by row.
std::vector<SourcePtr> tiling(int rows, double side_degrees, double ratio) {
  std::vector<SourcePtr> sources;
  for (int i = 0; i < rows; ++i) {
    const double south = 38.0 + i * side_degrees;
    const double width = side_degrees * (i % 2 == 0 ? 1.0 : 1.3);
    for (int j = 0; j < rows; ++j) {
      sources.push_back(area(std::to_string(i * rows + j),
                             box(south, 27.0 + j * width, south + side_degrees, 27.0 + (j + 1) * width), "gaussian",
                             ratio));
    }
  }
  return sources;
}

// Where the bisector of two neighbouring centroids runs along their shared edge, the halo and the
// owned overlap meet along lines GEOS would compute twice; taken apart, the slivers between them
// pinched the ring (a failure as a self-intersecting polygon) or cut the halo off the source.
TEST(AreaPartition, SourcesTilingARegionKeepTheirHalosUpToTheSharedEdges) {
  struct Case {
    const char* what;
    std::vector<SourcePtr> sources;
    std::string id;
    double latitude_inside;  // a point of the halo that only this source claims
    double longitude_inside;
    double latitude_outside;  // a point in a neighbour's own polygon that this halo reaches
    double longitude_outside;
  };
  for (const Case& c : std::vector<Case>{
           {"2 x 2 squares of 0.05 degrees", tiling(2, 0.05, 0.25), "0", 38.025, 26.996, 38.025, 27.052},
           {"3 x 3 staggered rows of 1 degree, halo of two radii", tiling(3, 1.0, 2.0), "3", 39.5, 26.0, 39.5, 28.4},
       }) {
    SCOPED_TRACE(c.what);
    const EffectiveAreaMap map = partition_gaussian_area_expansions(c.sources);
    ASSERT_EQ(map.size(), c.sources.size());
    for (const SourcePtr& source : c.sources) {
      EXPECT_TRUE(covers_whole(entry_of(map, source->source_id()), static_cast<const AreaSource&>(*source).polygon()))
          << source->source_id();
    }
    EXPECT_TRUE(holds(entry_of(map, c.id), c.latitude_inside, c.longitude_inside));
    EXPECT_FALSE(holds(entry_of(map, c.id), c.latitude_outside, c.longitude_outside));
  }
}

// A plain list (a project refuses this) may repeat an ID: the later source's polygon takes the
// earlier one's place.
TEST(AreaPartition, ALaterSourceWithTheSameIdReplacesTheEarlierEntry) {
  const auto later = area("X", square(44.0, 36.0));
  const EffectiveAreaMap map = partition_gaussian_area_expansions(
      std::vector<SourcePtr>{area("X", square(40.0, 30.0)), area("Y", square(42.0, 33.0)), later});

  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.entries()[0].first, "X");
  EXPECT_EQ(map.entries()[1].first, "Y");
  EXPECT_LE(boundary_gap_km(entry_of(map, "X"), own_expansion(*later)), SIMPLIFICATION_BOUND_KM);
}

TEST(AreaPartition, AnExpansionFailureStopsThePartitionWithItsOwnError) {
  // The halo of a source next to the pole reaches beyond latitude 90.
  const auto polar = area("P", box(89.9, 0.0, 89.99, 90.0));
  std::string expansion_message;
  try {
    own_expansion(*polar);
  } catch (const ValidationError& error) {
    expansion_message = error.what();
  }
  ASSERT_FALSE(expansion_message.empty());
  const std::vector<SourcePtr> sources = {area("A", square(40.0, 30.0)), polar};
  EXPECT_THAT([&] { partition_gaussian_area_expansions(sources); }, throws_validation_error(expansion_message));
}

}  // namespace
}  // namespace velmora
