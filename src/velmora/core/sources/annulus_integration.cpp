#include "velmora/core/sources/annulus_integration.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/parallel.hpp"

namespace velmora {
namespace {

// An interval end this close above a ring boundary does not reach into the next ring.
constexpr double RING_EDGE_TOLERANCE_KM = 1e-12;

// The polygon projected about the site, which becomes the planar origin, with the rings and rays
// that cut it.
struct PolarGrid {
  std::vector<PlanarPoint> vertices;
  double width_km;
  std::size_t ring_count;
  std::size_t ray_count;
  double dtheta;
};

PolarGrid polar_grid(const GeoPoint& site, std::span<const GeoPoint> polygon, double width_km,
                     double angular_step_degrees) {
  PolarGrid grid{.vertices = {}, .width_km = width_km, .ring_count = 0, .ray_count = 0, .dtheta = 0.0};
  grid.vertices.reserve(polygon.size());
  double farthest_km = 0.0;
  for (const GeoPoint& vertex : polygon) {
    const PlanarPoint xy = local_xy_km(site, vertex);
    grid.vertices.push_back(xy);
    farthest_km = std::max(farthest_km, std::hypot(xy.x, xy.y));
  }
  grid.ring_count = ring_count(farthest_km, width_km);
  grid.ray_count = polar_ray_count(angular_step_degrees);
  grid.dtheta = 2.0 * std::numbers::pi / static_cast<double>(grid.ray_count);
  return grid;
}

// The rings that one interval along a ray reaches, [first, last]; empty when first > last.
struct RingSpan {
  std::size_t first;
  std::size_t last;
};

RingSpan ring_span(const PolarGrid& grid, const RadialInterval& interval) {
  const double w = grid.width_km;
  // Formed in double, so an end rounded beyond the last ring never reaches a cast.
  const double first = std::max(0.0, std::floor(interval.low_km / w));
  const double last = std::min(static_cast<double>(grid.ring_count - 1),
                               std::floor(std::max(interval.high_km - RING_EDGE_TOLERANCE_KM, 0.0) / w));
  if (!(first <= last)) return {1, 0};
  return {static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
}

// The part of one ray's wedge of the polygon that lies in one ring, or none.
struct PolarPiece {
  double area_km2;
  double radial_moment_km3;
};

// The wedge between `low` and `high` has area (h^2 - l^2) dtheta / 2 and radial moment
// (h^3 - l^3) dtheta / 3, both written in factored form: no cancellation for thin rings far from
// the site, and no library calls.
std::optional<PolarPiece> polar_piece(const PolarGrid& grid, const RadialInterval& interval, std::size_t ring) {
  const double low = std::max(interval.low_km, static_cast<double>(ring) * grid.width_km);
  const double high = std::min(interval.high_km, static_cast<double>(ring + 1) * grid.width_km);
  if (high <= low) return std::nullopt;
  const double thickness = high - low;
  return PolarPiece{.area_km2 = 0.5 * (thickness * (high + low)) * grid.dtheta,
                    .radial_moment_km3 = (thickness * (high * high + high * low + low * low)) * grid.dtheta / 3.0};
}

double ray_angle(const PolarGrid& grid, std::size_t ray) { return (static_cast<double>(ray) + 0.5) * grid.dtheta; }

// One stretch of a ray inside the polygon and the rings it reaches.
struct RayInterval {
  RadialInterval interval;
  RingSpan rings;
};

// Every ray's intervals inside the polygon with their rings, the rays in parallel. The rings are
// found here once: the ring-parallel sums read every ray in each of their ranges.
std::vector<std::vector<RayInterval>> ray_intervals(const PolarGrid& grid) {
  std::vector<std::vector<RayInterval>> intervals(grid.ray_count);
  parallel_for_ranges(grid.ray_count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t j = begin; j < end; ++j) {
      for (const RadialInterval& interval : ray_polygon_radial_intervals(grid.vertices, ray_angle(grid, j))) {
        intervals[j].push_back({interval, ring_span(grid, interval)});
      }
    }
  });
  return intervals;
}

// The ring sums go in at most about this many ranges of rings: each range reads every ray once,
// which is then small beside its pieces, and there are enough ranges for the threads to share.
constexpr std::size_t RING_RANGES = 32;

// The areas and radial moments of rings [begin, end), each by plain addition in the order ray,
// interval. Summed apart and stored once: threads adding to neighbouring rings of the shared arrays
// for every ray would fight over the cache lines between their ranges.
void sum_ring_range(const PolarGrid& grid, const std::vector<std::vector<RayInterval>>& intervals, std::size_t begin,
                    std::size_t end, std::span<double> areas, std::span<double> moments) {
  std::vector<double> range_areas(end - begin, 0.0);
  std::vector<double> range_moments(end - begin, 0.0);
  for (const std::vector<RayInterval>& ray : intervals) {
    for (const auto& [interval, span] : ray) {
      for (std::size_t ring = std::max(span.first, begin); ring <= span.last && ring < end; ++ring) {
        if (const std::optional<PolarPiece> piece = polar_piece(grid, interval, ring)) {
          range_areas[ring - begin] += piece->area_km2;
          range_moments[ring - begin] += piece->radial_moment_km3;
        }
      }
    }
  }
  std::ranges::copy(range_areas, areas.begin() + static_cast<std::ptrdiff_t>(begin));
  std::ranges::copy(range_moments, moments.begin() + static_cast<std::ptrdiff_t>(begin));
}

// Sets the last weight to 1 minus the exactly rounded sum of the others, so the weights sum to 1.
template <typename Item>
void last_weight_takes_remainder(std::vector<Item>& items) {
  if (items.empty()) return;
  ExactSum others;
  for (std::size_t i = 0; i + 1 < items.size(); ++i) others.add(items[i].weight);
  items.back().weight = 1.0 - others.value();
}

// Twice the signed area of the polygon (shoelace), km².
double doubled_signed_area_km2(std::span<const PlanarPoint> vertices) noexcept {
  double doubled = 0.0;
  for (std::size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
    doubled += vertices[j].x * vertices[i].y - vertices[i].x * vertices[j].y;
  }
  return doubled;
}

}  // namespace

bool beyond_polar_reach(double caught_area_km2, std::span<const PlanarPoint> vertices_about_site) noexcept {
  return !(caught_area_km2 > 0.0) && !vertices_about_site.empty() &&
         doubled_signed_area_km2(vertices_about_site) != 0.0;
}

// Both counts are formed in double and compared with their cap before any conversion, so a tiny
// step or width is refused instead of overflowing or exhausting memory.
std::size_t polar_ray_count(double angular_step_degrees) {
  const double rays = std::max(12.0, std::ceil(360.0 / angular_step_degrees));
  if (!(rays <= MAX_INTEGRATION_RAYS)) {
    throw ValidationError("Area-source angular step gives more than 36000 integration rays.");
  }
  return static_cast<std::size_t>(rays);
}

std::size_t ring_count(double radial_extent_km, double width_km) {
  const double rings = std::max(1.0, std::ceil(radial_extent_km / width_km));
  if (!(rings <= MAX_INTEGRATION_RINGS)) {
    throw ValidationError("Area-source annulus width gives more than 100000 rings.");
  }
  return static_cast<std::size_t>(rings);
}

std::vector<DistanceWeight> polygon_annulus_distance_weights(const GeoPoint& site, std::span<const GeoPoint> polygon,
                                                             double width_km, double angular_step_degrees) {
  const PolarGrid grid = polar_grid(site, polygon, width_km, angular_step_degrees);
  const std::vector<std::vector<RayInterval>> intervals = ray_intervals(grid);
  // The rings run in parallel, each on one thread, so their sums have the same bits for any thread
  // count. Every range of rings reads all rays, so the rings go in a bounded number of ranges.
  std::vector<double> areas(grid.ring_count, 0.0);
  std::vector<double> moments(grid.ring_count, 0.0);
  parallel_for_ranges(
      grid.ring_count,
      [&](std::size_t begin, std::size_t end) { sum_ring_range(grid, intervals, begin, end, areas, moments); },
      std::max<std::size_t>(1, grid.ring_count / RING_RANGES));

  const double total = exact_sum(areas);
  if (beyond_polar_reach(total, grid.vertices)) return {};
  if (!(total > 0.0)) throw ValidationError("Area-source annulus integration produced zero polygon area.");
  std::vector<DistanceWeight> pairs;
  for (std::size_t ring = 0; ring < grid.ring_count; ++ring) {
    if (areas[ring] > 0.0) pairs.push_back({.distance_km = moments[ring] / areas[ring], .weight = areas[ring] / total});
  }
  last_weight_takes_remainder(pairs);
  return pairs;
}

std::vector<SectorPoint> polygon_annular_sector_points(const GeoPoint& site, std::span<const GeoPoint> polygon,
                                                       double width_km, double angular_step_degrees) {
  const PolarGrid grid = polar_grid(site, polygon, width_km, angular_step_degrees);
  const std::vector<std::vector<RayInterval>> intervals = ray_intervals(grid);
  // The pieces of every ray are counted first, so that too many are refused before any is stored
  // and each ray knows where its points start.
  std::vector<std::size_t> ray_starts(grid.ray_count + 1, 0);
  parallel_for_ranges(grid.ray_count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t j = begin; j < end; ++j) {
      for (const auto& [interval, span] : intervals[j]) {
        for (std::size_t ring = span.first; ring <= span.last; ++ring) {
          if (polar_piece(grid, interval, ring)) ++ray_starts[j + 1];
        }
      }
    }
  });
  for (std::size_t j = 0; j < grid.ray_count; ++j) ray_starts[j + 1] += ray_starts[j];
  if (ray_starts.back() > MAX_SECTOR_POINTS) {
    throw ValidationError("Area-source polar-sector integration gives more than 1000000 sectors.");
  }

  // In the order ray, interval, ring; the weight field holds the piece's area until the total is known.
  std::vector<SectorPoint> points(ray_starts.back());
  parallel_for_ranges(grid.ray_count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t j = begin; j < end; ++j) {
      const double azimuth_degrees = floored_mod(90.0 - degrees(ray_angle(grid, j)), 360.0);
      std::size_t next = ray_starts[j];
      for (const auto& [interval, span] : intervals[j]) {
        for (std::size_t ring = span.first; ring <= span.last; ++ring) {
          if (const std::optional<PolarPiece> piece = polar_piece(grid, interval, ring)) {
            points[next++] = {.distance_km = piece->radial_moment_km3 / piece->area_km2,
                              .azimuth_degrees = azimuth_degrees,
                              .weight = piece->area_km2};
          }
        }
      }
    }
  });

  ExactSum total_area;
  for (const SectorPoint& point : points) total_area.add(point.weight);
  const double total = total_area.value();
  if (beyond_polar_reach(total, grid.vertices)) return {};
  if (!(total > 0.0)) throw ValidationError("Area-source polar-sector integration produced zero polygon area.");
  for (SectorPoint& point : points) point.weight /= total;
  last_weight_takes_remainder(points);
  std::erase_if(points, [](const SectorPoint& point) { return !(point.weight > 0.0); });
  return points;
}

}  // namespace velmora
