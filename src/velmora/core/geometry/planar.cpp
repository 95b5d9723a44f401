#include "velmora/core/geometry/planar.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <numbers>
#include <set>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/geometry/angles.hpp"

namespace velmora {
namespace {

// Orientations and box tests within this distance (degrees) count as touching.
constexpr double INTERSECTION_TOLERANCE = 1e-12;
// Twice the signed area of a valid polygon must exceed this (square degrees).
constexpr double MINIMUM_DOUBLE_AREA = 1e-12;
// A polygon whose projected area is not above this (km²) has no centroid.
constexpr double MINIMUM_CENTROID_AREA_KM2 = 1e-12;
// Edges this close to parallel to a ray never cross it.
constexpr double PARALLEL_TOLERANCE = 1e-14;
// Each vertex belongs to the edge that starts at it: the edge parameter runs over [-1e-12, 1 - 1e-12).
constexpr double EDGE_START_TOLERANCE = 1e-12;
constexpr double EDGE_END_LIMIT = 0.999999999999;
// How far apart in the sweep's order two edges are still tested against each other: past the up
// to four ring neighbours of the two that may lie between them.
constexpr std::size_t SWEEP_REACH = 5;
// Ray crossings closer together than this (km) are one crossing.
constexpr double RADIUS_MERGE_KM = 1e-9;

PlanarPoint lon_lat(const GeoPoint& point) { return {point.longitude(), point.latitude()}; }

// Smallest distance from `point` to the segments between consecutive vertices, and from the last
// vertex back to the first when `closed`. Each vertex is projected once.
double nearest_segment_distance_km(const GeoPoint& point, std::span<const GeoPoint> vertices, bool closed) {
  const PlanarPoint first = to_local_xy_km(vertices.front(), point);
  PlanarPoint previous = first;
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const PlanarPoint current = to_local_xy_km(vertices[i], point);
    nearest = std::min(nearest, origin_segment_distance_km(previous, current));
    previous = current;
  }
  if (closed) nearest = std::min(nearest, origin_segment_distance_km(previous, first));
  return nearest;
}

// Whether the edge from b to a straddles the height y to the right of x: one step of the
// crossing-number rule.
bool crosses_right_of(double x, double y, PlanarPoint a, PlanarPoint b) {
  return (a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x;
}

// The crossing-number rule over vertices read through `vertex(i)`.
template <typename Vertex>
bool crossing_rule_inside(double x, double y, std::size_t count, Vertex vertex) {
  bool inside = false;
  for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
    if (crosses_right_of(x, y, vertex(i), vertex(j))) inside = !inside;
  }
  return inside;
}

double orientation(PlanarPoint p, PlanarPoint q, PlanarPoint r) {
  return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

bool in_widened_box(PlanarPoint point, PlanarPoint a, PlanarPoint b) {
  const auto within = [](double value, double end_1, double end_2) {
    return std::min(end_1, end_2) - INTERSECTION_TOLERANCE <= value &&
           value <= std::max(end_1, end_2) + INTERSECTION_TOLERANCE;
  };
  return within(point.x, a.x, b.x) && within(point.y, a.y, b.y);
}

bool strictly_opposite(double first, double second) {
  return (first > INTERSECTION_TOLERANCE && second < -INTERSECTION_TOLERANCE) ||
         (first < -INTERSECTION_TOLERANCE && second > INTERSECTION_TOLERANCE);
}

void require_polygon_vertices(std::span<const GeoPoint> vertices) {
  if (vertices.size() < 3) throw ValidationError("A polygon requires at least three vertices.");
}

// Polygons are handled in raw longitude and latitude, which cannot represent one that crosses the
// antimeridian or surrounds a pole; both show as an edge spanning more than 180 degrees of longitude
// (the short way between its ends crosses the meridian of 180 degrees). Around a pole the edges,
// each taken the short way, turn once through 360 degrees of longitude.
void check_longitude_span(std::span<const PlanarPoint> ring) {
  bool spans_antimeridian = false;
  double turn_degrees = 0.0;
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const double step = ring[(k + 1) % ring.size()].x - ring[k].x;
    if (std::abs(step) >= 180.0) spans_antimeridian = true;
    turn_degrees += floored_mod(step + 180.0, 360.0) - 180.0;
  }
  if (std::abs(turn_degrees) > 180.0) {
    throw ValidationError("An area source polygon around a pole is not supported.");
  }
  if (spans_antimeridian) {
    throw ValidationError("An area source polygon that crosses the antimeridian (longitude 180) is not supported.");
  }
}

bool lexicographic_less(PlanarPoint a, PlanarPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

bool has_repeated_point(std::span<const PlanarPoint> points) {
  std::vector<PlanarPoint> sorted(points.begin(), points.end());
  std::sort(sorted.begin(), sorted.end(), lexicographic_less);
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

// An edge of a ring with its ends ordered left to right (then bottom to top).
struct SweepEdge {
  PlanarPoint left;
  PlanarPoint right;

  // Height at x within the edge's span; a vertical edge answers with its lower end.
  double y_at(double x) const {
    if (left.x == right.x) return left.y;
    const double t = std::clamp((x - left.x) / (right.x - left.x), 0.0, 1.0);
    return left.y + t * (right.y - left.y);
  }
  double slope() const {
    return left.x == right.x ? std::numeric_limits<double>::infinity() : (right.y - left.y) / (right.x - left.x);
  }
};

// Whether two edges of the ring that are not neighbours meet (segments_intersect). A sweep from
// left to right keeps the edges it crosses ordered by height. Just before the leftmost place where
// two such edges meet, only edges that meet one of them there can lie between them, and without an
// earlier meeting those are ring neighbours of the two: at most four. So only edges that come within
// SWEEP_REACH places of each other in that order are tested: O(n log n) instead of every pair.
bool has_meeting_edges(std::span<const PlanarPoint> ring) {
  const std::size_t count = ring.size();
  std::vector<SweepEdge> edges;
  edges.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const PlanarPoint a = ring[k];
    const PlanarPoint b = ring[(k + 1) % count];
    edges.push_back(lexicographic_less(b, a) ? SweepEdge{b, a} : SweepEdge{a, b});
  }
  const auto meet = [&](std::size_t i, std::size_t j) {
    const std::size_t gap = i > j ? i - j : j - i;
    if (gap == 1 || gap == count - 1) return false;  // neighbours share a vertex
    return segments_intersect(edges[i].left, edges[i].right, edges[j].left, edges[j].right);
  };

  struct Event {
    PlanarPoint at;
    bool leaves;
    std::size_t edge;
  };
  std::vector<Event> events;
  events.reserve(2 * count);
  // An edge stays a little past its right end, as edges that come within the touching tolerance of
  // each other meet as well.
  for (std::size_t k = 0; k < count; ++k) {
    events.push_back({edges[k].left, false, k});
    events.push_back({{edges[k].right.x + 2.0 * INTERSECTION_TOLERANCE, edges[k].right.y}, true, k});
  }
  // At one x, edges enter before any leaves, so that edges meeting at an end are side by side.
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    if (a.at.x != b.at.x) return a.at.x < b.at.x;
    if (a.leaves != b.leaves) return !a.leaves;
    return a.at.y < b.at.y;
  });

  double sweep_x = 0.0;
  const auto below = [&](std::size_t a, std::size_t b) {
    const double ya = edges[a].y_at(sweep_x);
    const double yb = edges[b].y_at(sweep_x);
    if (ya != yb) return ya < yb;
    const double sa = edges[a].slope();
    const double sb = edges[b].slope();
    if (sa != sb) return sa < sb;
    return a < b;
  };
  std::set<std::size_t, decltype(below)> status(below);
  std::vector<std::set<std::size_t, decltype(below)>::iterator> position(count, status.end());
  using Place = std::set<std::size_t, decltype(below)>::iterator;
  // Up to SWEEP_REACH edges below and above `it`, nearest first.
  const auto nearby = [&](Place it, std::vector<std::size_t>& lower, std::vector<std::size_t>& upper) {
    lower.clear();
    upper.clear();
    for (Place down = it; down != status.begin() && lower.size() < SWEEP_REACH;) lower.push_back(*--down);
    for (Place up = std::next(it); up != status.end() && upper.size() < SWEEP_REACH; ++up) upper.push_back(*up);
  };
  std::vector<std::size_t> lower;
  std::vector<std::size_t> upper;
  for (const Event& event : events) {
    sweep_x = event.at.x;
    if (!event.leaves) {
      const Place it = status.insert(event.edge).first;
      position[event.edge] = it;
      nearby(it, lower, upper);
      for (const std::size_t other : lower) {
        if (meet(other, event.edge)) return true;
      }
      for (const std::size_t other : upper) {
        if (meet(other, event.edge)) return true;
      }
      continue;
    }
    // Edges on either side of the one leaving come closer to each other.
    const Place it = position[event.edge];
    nearby(it, lower, upper);
    for (const std::size_t below_edge : lower) {
      for (const std::size_t above_edge : upper) {
        if (meet(below_edge, above_edge)) return true;
      }
    }
    status.erase(it);
  }
  return false;
}

}  // namespace

double floored_mod(double x, double divisor) noexcept {
  // fmod returns x itself when |x| < |divisor|: the common case of an angle already in one turn.
  double remainder = std::abs(x) < std::abs(divisor) ? x : std::fmod(x, divisor);
  if (remainder != 0.0 && (remainder < 0.0) != (divisor < 0.0)) remainder += divisor;
  // A remainder a hair on the wrong side of zero rounds onto the divisor itself when shifted; the
  // range is half open, so that is zero.
  if (remainder == 0.0 || remainder == divisor) return std::copysign(0.0, divisor);
  return remainder;
}

PlanarPoint to_local_xy_km(const GeoPoint& point, const GeoPoint& origin) noexcept {
  const double delta_longitude = floored_mod(point.longitude() - origin.longitude() + 180.0, 360.0) - 180.0;
  return {EARTH_RADIUS_KM * radians(delta_longitude) * std::cos(radians(origin.latitude())),
          EARTH_RADIUS_KM * radians(point.latitude() - origin.latitude())};
}

PlanarPoint local_xy_km(const GeoPoint& origin, const GeoPoint& point) noexcept {
  const double mean_latitude = radians((origin.latitude() + point.latitude()) / 2.0);
  return {radians(point.longitude() - origin.longitude()) * EARTH_RADIUS_KM * std::cos(mean_latitude),
          radians(point.latitude() - origin.latitude()) * EARTH_RADIUS_KM};
}

LatLon from_local_xy_km(const GeoPoint& origin, PlanarPoint xy) noexcept {
  const double latitude = origin.latitude() + degrees(xy.y / EARTH_RADIUS_KM);
  const double mean_latitude = radians((origin.latitude() + latitude) / 2.0);
  return {latitude, origin.longitude() + degrees(xy.x / (EARTH_RADIUS_KM * std::cos(mean_latitude)))};
}

double origin_segment_distance_km(PlanarPoint a, PlanarPoint b) noexcept {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double squared_length = dx * dx + dy * dy;
  if (squared_length == 0.0) return std::hypot(a.x, a.y);
  const double t = std::clamp(-(a.x * dx + a.y * dy) / squared_length, 0.0, 1.0);
  return std::hypot(a.x + t * dx, a.y + t * dy);
}

double distance_to_segment_km(const GeoPoint& point, const GeoPoint& start, const GeoPoint& end) noexcept {
  return origin_segment_distance_km(to_local_xy_km(start, point), to_local_xy_km(end, point));
}

double polyline_distance_km(const GeoPoint& point, std::span<const GeoPoint> vertices) {
  if (vertices.size() < 2) throw ValidationError("A polyline requires at least two vertices.");
  return nearest_segment_distance_km(point, vertices, false);
}

double polygon_boundary_distance_km(const GeoPoint& point, std::span<const GeoPoint> vertices) {
  require_polygon_vertices(vertices);
  return nearest_segment_distance_km(point, vertices, true);
}

std::vector<GeoPoint> validate_simple_polygon(std::span<const GeoPoint> vertices) {
  std::vector<GeoPoint> polygon(vertices.begin(), vertices.end());
  if (polygon.size() >= 2 && polygon.back() == polygon.front()) polygon.pop_back();
  const std::size_t count = polygon.size();
  if (count < 3) throw ValidationError("An area source polygon requires at least three distinct vertices.");

  std::vector<PlanarPoint> ring;
  ring.reserve(count);
  for (const GeoPoint& vertex : polygon) ring.push_back(lon_lat(vertex));
  if (has_repeated_point(ring)) throw ValidationError("An area source polygon must not contain repeated vertices.");
  check_longitude_span(ring);
  if (has_meeting_edges(ring)) throw ValidationError("An area source polygon must not self-intersect.");

  NeumaierSum double_area;
  for (std::size_t k = 0; k < count; ++k) {
    const PlanarPoint a = ring[k];
    const PlanarPoint b = ring[(k + 1) % count];
    double_area.add(a.x * b.y - b.x * a.y);
  }
  if (std::abs(double_area.value()) <= MINIMUM_DOUBLE_AREA) {
    throw ValidationError("An area source polygon must enclose a non-zero area.");
  }
  return polygon;
}

bool segments_intersect(PlanarPoint a1, PlanarPoint a2, PlanarPoint b1, PlanarPoint b2) noexcept {
  const double o1 = orientation(a1, a2, b1);
  const double o2 = orientation(a1, a2, b2);
  const double o3 = orientation(b1, b2, a1);
  const double o4 = orientation(b1, b2, a2);
  if (strictly_opposite(o1, o2) && strictly_opposite(o3, o4)) return true;
  return (std::abs(o1) <= INTERSECTION_TOLERANCE && in_widened_box(b1, a1, a2)) ||
         (std::abs(o2) <= INTERSECTION_TOLERANCE && in_widened_box(b2, a1, a2)) ||
         (std::abs(o3) <= INTERSECTION_TOLERANCE && in_widened_box(a1, b1, b2)) ||
         (std::abs(o4) <= INTERSECTION_TOLERANCE && in_widened_box(a2, b1, b2));
}

bool point_in_polygon(const GeoPoint& point, std::span<const GeoPoint> vertices) noexcept {
  if (vertices.empty()) return false;
  return crossing_rule_inside(point.longitude(), point.latitude(), vertices.size(),
                              [&](std::size_t i) { return lon_lat(vertices[i]); });
}

bool point_in_local_polygon(double x, double y, std::span<const PlanarPoint> vertices) noexcept {
  if (vertices.empty()) return false;
  return crossing_rule_inside(x, y, vertices.size(), [&](std::size_t i) { return vertices[i]; });
}

GeoPoint polygon_centroid(std::span<const GeoPoint> vertices) {
  require_polygon_vertices(vertices);
  const GeoPoint& origin = vertices.front();
  // The first vertex is the origin of the projection: (0, 0).
  const PlanarPoint first{0.0, 0.0};
  PlanarPoint previous = first;
  double area = 0.0;
  double cx = 0.0;
  double cy = 0.0;
  const auto add_edge = [&](PlanarPoint a, PlanarPoint b) {
    const double cross = a.x * b.y - b.x * a.y;
    area += cross;
    cx += (a.x + b.x) * cross;
    cy += (a.y + b.y) * cross;
  };
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const PlanarPoint current = to_local_xy_km(vertices[i], origin);
    add_edge(previous, current);
    previous = current;
  }
  add_edge(previous, first);
  area /= 2.0;
  if (std::abs(area) <= MINIMUM_CENTROID_AREA_KM2) throw ValidationError("Polygon centroid cannot be calculated.");
  cx /= 6.0 * area;
  cy /= 6.0 * area;
  return GeoPoint(origin.latitude() + degrees(cy / EARTH_RADIUS_KM),
                  origin.longitude() + degrees(cx / (EARTH_RADIUS_KM * std::cos(radians(origin.latitude())))), 0.0);
}

namespace {

// Adds the radius at which the ray along (ux, uy) crosses the edge from `start` to `end`, if it
// does. Each vertex belongs to the edge that starts at it.
void add_boundary_radius(PlanarPoint start, PlanarPoint end, double ux, double uy, std::vector<double>& radii) {
  const double ex = end.x - start.x;
  const double ey = end.y - start.y;
  const double denominator = ux * ey - uy * ex;
  if (std::abs(denominator) < PARALLEL_TOLERANCE) return;
  // Most edges miss the ray's direction: the edge parameter is tested before the radius is divided out.
  const double t = (start.x * uy - start.y * ux) / denominator;
  if (!(t >= -EDGE_START_TOLERANCE && t < EDGE_END_LIMIT)) return;
  const double radius = (start.x * ey - start.y * ex) / denominator;
  if (radius >= 0.0) radii.push_back(std::max(0.0, radius));
}

// Sorts the crossings and drops those within the merge distance of the previous boundary (the first
// boundary being the ray's origin).
void merge_boundary_radii(std::vector<double>& radii) {
  if (radii.size() > 1) std::sort(radii.begin(), radii.end());
  std::size_t kept = 0;
  double last = 0.0;
  for (const double radius : radii) {
    if (radius - last > RADIUS_MERGE_KM) {
      last = radius;
      radii[kept++] = radius;
    }
  }
  radii.resize(kept);
}

// The radii at which the ray along (ux, uy) crosses the polygon's boundary, sorted and merged;
// `radii` is overwritten.
void ray_boundary_radii(std::span<const PlanarPoint> vertices, double ux, double uy, std::vector<double>& radii) {
  radii.clear();
  for (std::size_t i = 0, count = vertices.size(); i < count; ++i) {
    add_boundary_radius(vertices[i], i + 1 < count ? vertices[i + 1] : vertices[0], ux, uy, radii);
  }
  merge_boundary_radii(radii);
}

// The highest boundary whose stretch before it lies inside, judged at the stretch's middle by
// `inside(x, y)`; the outermost stretch inside is usually the last one, so one test suffices.
template <typename Inside>
std::optional<double> last_inside_end(std::span<const double> radii, double ux, double uy, Inside inside) {
  for (std::size_t k = radii.size(); k > 0; --k) {
    const double low = k > 1 ? radii[k - 2] : 0.0;
    const double middle = (low + radii[k - 1]) / 2.0;
    if (inside(middle * ux, middle * uy)) return radii[k - 1];
  }
  return std::nullopt;
}

// Whether the stretch between consecutive boundaries k - 1 and k (boundary 0 being the origin) lies
// inside the polygon, judged at its middle.
bool stretch_inside(std::span<const PlanarPoint> vertices, double ux, double uy, double low, double high) {
  const double middle = (low + high) / 2.0;
  return point_in_local_polygon(middle * ux, middle * uy, vertices);
}

}  // namespace

std::vector<RadialInterval> ray_polygon_radial_intervals(std::span<const PlanarPoint> vertices, double theta) {
  const double ux = std::cos(theta);
  const double uy = std::sin(theta);
  std::vector<double> radii;
  ray_boundary_radii(vertices, ux, uy, radii);
  std::vector<RadialInterval> intervals;
  double low = 0.0;
  for (const double high : radii) {
    if (stretch_inside(vertices, ux, uy, low, high)) intervals.push_back({low, high});
    low = high;
  }
  return intervals;
}

std::optional<double> largest_ray_interval_end(std::span<const PlanarPoint> vertices, double ux, double uy,
                                               std::vector<double>& radii) {
  ray_boundary_radii(vertices, ux, uy, radii);
  return last_inside_end(radii, ux, uy, [&](double x, double y) { return point_in_local_polygon(x, y, vertices); });
}

namespace {

// An edge seen from the origin under a sine below this, or with an end this close to the origin
// relative to its length, is listed for every direction: its crossings are ill-conditioned there.
constexpr double GRAZING_SINE = 1e-6;
constexpr double NEAR_ORIGIN_FRACTION = 1e-3;
// Each edge's directions are widened by this angle (radians), far beyond the crossing test's
// tolerance and rounding for the edges not listed everywhere.
constexpr double DIRECTION_MARGIN = 1e-5;
constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Buckets of equal angle around the origin, or of equal height, four per edge within bounds: a
// question then meets little more than the edges it crosses.
std::size_t bucket_count(std::size_t edges) { return std::clamp<std::size_t>(4 * edges, 16, 4096); }

// Buckets are found by multiplying, not dividing, on the questions' path. Any map from angle or
// height to bucket that never decreases keeps the answers: an edge is listed in every bucket between
// those of its ends (and directions keep their margin), so a question meets every edge that matters.
constexpr double TURNS_PER_RADIAN = 1.0 / TWO_PI;

std::size_t wrapped_direction_bucket(double angle, std::size_t buckets) {
  const double turns = floored_mod(angle, TWO_PI) * TURNS_PER_RADIAN;
  return std::min(static_cast<std::size_t>(turns * static_cast<double>(buckets)), buckets - 1);
}

}  // namespace

RayIndexedPolygon::EdgeBuckets::EdgeBuckets(const std::vector<std::vector<IndexedEdge>>& buckets) {
  starts_.reserve(buckets.size() + 1);
  starts_.push_back(0);
  for (const std::vector<IndexedEdge>& bucket : buckets) {
    edges_.insert(edges_.end(), bucket.begin(), bucket.end());
    starts_.push_back(edges_.size());
  }
}

RayIndexedPolygon::RayIndexedPolygon(std::span<const PlanarPoint> vertices)
    : lowest_y_(std::numeric_limits<double>::infinity()),
      highest_y_(-std::numeric_limits<double>::infinity()),
      height_buckets_per_km_(1.0),
      height_bucket_count_(bucket_count(vertices.size())) {
  const std::size_t count = vertices.size();
  for (const PlanarPoint& vertex : vertices) {
    lowest_y_ = std::min(lowest_y_, vertex.y);
    highest_y_ = std::max(highest_y_, vertex.y);
  }
  if (highest_y_ > lowest_y_) {
    height_buckets_per_km_ = static_cast<double>(height_bucket_count_) / (highest_y_ - lowest_y_);
  }
  std::vector<std::vector<IndexedEdge>> height_edges(height_bucket_count_);
  std::vector<std::vector<IndexedEdge>> direction_edges(bucket_count(count));
  const std::size_t directions = direction_edges.size();
  for (std::size_t e = 0; e < count; ++e) {
    const PlanarPoint start = vertices[e];
    const PlanarPoint end = vertices[(e + 1) % count];
    // Heights: every bucket from the lower end's to the upper end's, as height_bucket finds them.
    for (std::size_t b = height_bucket(std::min(start.y, end.y)); b <= height_bucket(std::max(start.y, end.y)); ++b) {
      height_edges[b].push_back({start, end});
    }
    // Directions: the arc the edge sweeps as seen from the origin, widened.
    const double cross = start.x * end.y - start.y * end.x;
    const double start_radius = std::hypot(start.x, start.y);
    const double end_radius = std::hypot(end.x, end.y);
    const double length = std::hypot(end.x - start.x, end.y - start.y);
    const bool everywhere = std::abs(cross) <= GRAZING_SINE * start_radius * end_radius ||
                            std::min(start_radius, end_radius) <= NEAR_ORIGIN_FRACTION * length;
    const double sweep = std::atan2(cross, start.x * end.x + start.y * end.y);
    const double first = (sweep >= 0.0 ? std::atan2(start.y, start.x) : std::atan2(end.y, end.x)) - DIRECTION_MARGIN;
    const double width = std::abs(sweep) + 2.0 * DIRECTION_MARGIN;
    const std::size_t spanned =
        everywhere
            ? directions
            : std::min(directions, static_cast<std::size_t>(width / TWO_PI * static_cast<double>(directions)) + 2);
    const std::size_t first_bucket = everywhere ? 0 : wrapped_direction_bucket(first, directions);
    for (std::size_t k = 0; k < spanned; ++k) direction_edges[(first_bucket + k) % directions].push_back({start, end});
  }
  direction_edges_ = EdgeBuckets(direction_edges);
  height_edges_ = EdgeBuckets(height_edges);
}

// Asked only for heights within the polygon's (inside() turns the others away first), so the step is
// never negative and truncating it is its floor.
std::size_t RayIndexedPolygon::height_bucket(double y) const noexcept {
  const auto step = static_cast<std::size_t>((y - lowest_y_) * height_buckets_per_km_);
  return std::min(step, height_bucket_count_ - 1);
}

// The crossing-number rule over the edges that straddle y: the others never count.
bool RayIndexedPolygon::inside(double x, double y) const noexcept {
  if (!(y >= lowest_y_ && y <= highest_y_)) return false;
  bool inside = false;
  for (const IndexedEdge& edge : height_edges_[height_bucket(y)]) {
    // Paired as point_in_local_polygon pairs them.
    if (crosses_right_of(x, y, edge.end, edge.start)) inside = !inside;
  }
  return inside;
}

std::optional<double> RayIndexedPolygon::largest_ray_interval_end(double ux, double uy,
                                                                  std::vector<double>& radii) const {
  return largest_ray_interval_end(std::atan2(uy, ux), ux, uy, radii);
}

std::optional<double> RayIndexedPolygon::largest_ray_interval_end(double direction, double ux, double uy,
                                                                  std::vector<double>& radii) const {
  radii.clear();
  for (const IndexedEdge& edge : direction_edges_[wrapped_direction_bucket(direction, direction_edges_.size())]) {
    add_boundary_radius(edge.start, edge.end, ux, uy, radii);
  }
  merge_boundary_radii(radii);
  return last_inside_end(radii, ux, uy, [&](double x, double y) { return inside(x, y); });
}

GeoPoint destination_point(const GeoPoint& origin, double distance_km, double depth_km, double azimuth_degrees) {
  const double angular_distance = distance_km / EARTH_RADIUS_KM;
  const double azimuth = radians(azimuth_degrees);
  const double latitude_1 = radians(origin.latitude());
  const double longitude_1 = radians(origin.longitude());
  // Rounding can carry the sine a hair beyond 1 on paths that graze a pole, where asin has no value.
  const double sine_latitude_2 = std::clamp(std::sin(latitude_1) * std::cos(angular_distance) +
                                                std::cos(latitude_1) * std::sin(angular_distance) * std::cos(azimuth),
                                            -1.0, 1.0);
  const double latitude_2 = std::asin(sine_latitude_2);
  const double longitude_2 =
      longitude_1 + std::atan2(std::sin(azimuth) * std::sin(angular_distance) * std::cos(latitude_1),
                               std::cos(angular_distance) - std::sin(latitude_1) * std::sin(latitude_2));
  return GeoPoint(degrees(latitude_2), floored_mod(degrees(longitude_2) + 540.0, 360.0) - 180.0, depth_km);
}

}  // namespace velmora
