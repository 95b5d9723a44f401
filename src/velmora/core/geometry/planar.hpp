#pragma once

// Horizontal geometry for regional sources: local planar projections around a point of interest
// (distances to segments, polylines and polygon boundaries), polygon checks and tests on raw
// longitude-latitude pairs, and the destination point of a great-circle path. Polygons must not
// cross the antimeridian, and are given without a repeated closing vertex.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "velmora/core/geometry/geo_point.hpp"

namespace velmora {

// A point of a local projection, km: x to the east, y to the north.
struct PlanarPoint {
  double x;
  double y;

  friend bool operator==(const PlanarPoint&, const PlanarPoint&) = default;
};

// A position given as bare degrees, not yet checked against the coordinate ranges.
struct LatLon {
  double latitude;
  double longitude;
};

// Floored modulo: the result has the sign of the divisor, so x mod 360 lies in [0, 360) for
// negative x as well (std::fmod truncates instead).
double floored_mod(double x, double divisor) noexcept;

// Projection about the origin's latitude, longitude difference wrapped into [-180, 180).
PlanarPoint to_local_xy_km(const GeoPoint& point, const GeoPoint& origin) noexcept;

// Projection about the mean latitude of origin and point (note the argument order), longitude
// difference not wrapped; from_local_xy_km inverts it up to rounding.
PlanarPoint local_xy_km(const GeoPoint& origin, const GeoPoint& point) noexcept;
LatLon from_local_xy_km(const GeoPoint& origin, PlanarPoint xy) noexcept;

// Planar distance from (0, 0) to the closed segment a-b.
double origin_segment_distance_km(PlanarPoint a, PlanarPoint b) noexcept;

// Horizontal distances from a point, each measured in the origin-latitude projection about it.
double distance_to_segment_km(const GeoPoint& point, const GeoPoint& start, const GeoPoint& end) noexcept;
double polyline_distance_km(const GeoPoint& point, std::span<const GeoPoint> vertices);
double polygon_boundary_distance_km(const GeoPoint& point, std::span<const GeoPoint> vertices);

// The polygon with a closing vertex equal to the first (all three fields) dropped, after checking
// that at least three distinct vertices remain, that no (longitude, latitude) repeats, that it
// neither surrounds a pole nor crosses the antimeridian (an edge spanning 180 degrees of longitude
// or more), that no two non-neighbouring edges meet, and that the area is not zero. Either
// orientation is accepted.
std::vector<GeoPoint> validate_simple_polygon(std::span<const GeoPoint> vertices);

// Whether the closed segments a1-a2 and b1-b2 meet, touching within 1e-12 included.
bool segments_intersect(PlanarPoint a1, PlanarPoint a2, PlanarPoint b1, PlanarPoint b2) noexcept;

// Crossing-number tests; points exactly on the boundary get whatever the crossing rule gives.
// point_in_polygon takes longitude as x and latitude as y.
bool point_in_polygon(const GeoPoint& point, std::span<const GeoPoint> vertices) noexcept;
bool point_in_local_polygon(double x, double y, std::span<const PlanarPoint> vertices) noexcept;

// Area centroid in longitude-latitude, at depth 0.
GeoPoint polygon_centroid(std::span<const GeoPoint> vertices);

// A stretch of a ray, as radii from its start, km.
struct RadialInterval {
  double low_km;
  double high_km;

  friend bool operator==(const RadialInterval&, const RadialInterval&) = default;
};

// The stretches of the ray from the planar origin at angle theta (radians, counter-clockwise
// from east) that lie inside the polygon, in increasing radius.
std::vector<RadialInterval> ray_polygon_radial_intervals(std::span<const PlanarPoint> vertices, double theta);

// The high end of the last of those stretches along the direction (ux, uy) = (cos theta,
// sin theta), or nothing when there is none. Integrations ask this for every sample; `radii` is
// scratch space kept by the caller, so repeated calls allocate nothing.
std::optional<double> largest_ray_interval_end(std::span<const PlanarPoint> vertices, double ux, double uy,
                                               std::vector<double>& radii);

// A polygon about the planar origin made ready for many largest_ray_interval_end questions: its
// edges indexed by the directions from the origin in which a ray can meet them and by their
// vertical extent, so that one question costs what the ray and its inside test cross rather than
// every edge. The answers are those of largest_ray_interval_end, bit for bit.
class RayIndexedPolygon {
 public:
  explicit RayIndexedPolygon(std::span<const PlanarPoint> vertices);

  std::optional<double> largest_ray_interval_end(double ux, double uy, std::vector<double>& radii) const;
  // The same for a caller that has the direction's angle at hand (radians, within rounding of
  // atan2(uy, ux), as the angle whose cosine and sine (ux, uy) are): the index is looked up by it,
  // which the index's margin around every edge allows, with the same answer.
  std::optional<double> largest_ray_interval_end(double direction, double ux, double uy,
                                                 std::vector<double>& radii) const;

 private:
  std::size_t height_bucket(double y) const noexcept;
  bool inside(double x, double y) const noexcept;

  // Edge e runs from vertex e to the next. Each bucket lists, in edge order, every edge that can
  // matter to a question falling into it, with its ends at hand.
  struct IndexedEdge {
    PlanarPoint start;
    PlanarPoint end;
  };
  // The buckets end to end in one array, so that a question reads one stretch of memory.
  class EdgeBuckets {
   public:
    EdgeBuckets() = default;
    explicit EdgeBuckets(const std::vector<std::vector<IndexedEdge>>& buckets);

    std::size_t size() const noexcept { return starts_.size() - 1; }
    std::span<const IndexedEdge> operator[](std::size_t bucket) const noexcept {
      return {edges_.data() + starts_[bucket], edges_.data() + starts_[bucket + 1]};
    }

   private:
    std::vector<std::size_t> starts_;
    std::vector<IndexedEdge> edges_;
  };
  EdgeBuckets direction_edges_;
  EdgeBuckets height_edges_;
  double lowest_y_;
  double highest_y_;
  double height_buckets_per_km_;
  std::size_t height_bucket_count_;
};

// The point at a great-circle distance and azimuth (degrees clockwise from north) from the origin,
// longitude wrapped into [-180, 180), at the given depth. A path beyond a pole fails the latitude
// rule of GeoPoint.
GeoPoint destination_point(const GeoPoint& origin, double distance_km, double depth_km, double azimuth_degrees = 0.0);

}  // namespace velmora
