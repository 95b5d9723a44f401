#include "velmora/core/sources/annulus_integration.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/function_ref.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/planar.hpp"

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

// The part of one ray's wedge of the polygon that lies in one ring.
struct PolarPiece {
  double theta;  // the ray's angle, radians counter-clockwise from east
  std::size_t ring;
  double area_km2;
  double radial_moment_km3;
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

// Hands each ray-ring piece of the polygon to `visit`, in the order ray, interval along the ray,
// ring.
void for_each_polar_piece(const PolarGrid& grid, FunctionRef<void(const PolarPiece&)> visit) {
  const double w = grid.width_km;
  const double last_ring = static_cast<double>(grid.ring_count - 1);
  for (std::size_t j = 0; j < grid.ray_count; ++j) {
    const double theta = (static_cast<double>(j) + 0.5) * grid.dtheta;
    for (const RadialInterval& interval : ray_polygon_radial_intervals(grid.vertices, theta)) {
      // The ring range is formed in double, so an end rounded beyond the last ring never reaches a cast.
      const double first = std::max(0.0, std::floor(interval.low_km / w));
      const double last = std::min(last_ring, std::floor(std::max(interval.high_km - RING_EDGE_TOLERANCE_KM, 0.0) / w));
      if (!(first <= last)) continue;
      for (auto ring = static_cast<std::size_t>(first); ring <= static_cast<std::size_t>(last); ++ring) {
        const double low = std::max(interval.low_km, static_cast<double>(ring) * w);
        const double high = std::min(interval.high_km, static_cast<double>(ring + 1) * w);
        if (high <= low) continue;
        visit({.theta = theta,
               .ring = ring,
               .area_km2 = 0.5 * (std::pow(high, 2.0) - std::pow(low, 2.0)) * grid.dtheta,
               .radial_moment_km3 = (std::pow(high, 3.0) - std::pow(low, 3.0)) * grid.dtheta / 3.0});
      }
    }
  }
}

// Sets the last weight to 1 minus the exactly rounded sum of the others, so the weights sum to 1.
template <typename Item>
void last_weight_takes_remainder(std::vector<Item>& items) {
  if (items.empty()) return;
  ExactSum others;
  for (std::size_t i = 0; i + 1 < items.size(); ++i) others.add(items[i].weight);
  items.back().weight = 1.0 - others.value();
}

}  // namespace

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
  std::vector<double> areas(grid.ring_count, 0.0);
  std::vector<double> moments(grid.ring_count, 0.0);
  for_each_polar_piece(grid, [&](const PolarPiece& piece) {
    areas[piece.ring] += piece.area_km2;
    moments[piece.ring] += piece.radial_moment_km3;
  });

  const double total = exact_sum(areas);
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
  // The weight field holds the piece's area until the total is known.
  std::vector<SectorPoint> points;
  ExactSum total_area;
  for_each_polar_piece(grid, [&](const PolarPiece& piece) {
    if (points.size() == MAX_SECTOR_POINTS) {
      throw ValidationError("Area-source polar-sector integration gives more than 1000000 sectors.");
    }
    points.push_back({.distance_km = piece.radial_moment_km3 / piece.area_km2,
                      .azimuth_degrees = floored_mod(90.0 - degrees(piece.theta), 360.0),
                      .weight = piece.area_km2});
    total_area.add(piece.area_km2);
  });

  const double total = total_area.value();
  if (!(total > 0.0)) throw ValidationError("Area-source polar-sector integration produced zero polygon area.");
  for (SectorPoint& point : points) point.weight /= total;
  last_weight_takes_remainder(points);
  std::erase_if(points, [](const SectorPoint& point) { return !(point.weight > 0.0); });
  return points;
}

}  // namespace velmora
