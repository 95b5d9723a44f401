#include "velmora/core/sources/gaussian_area.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <numeric>
#include <optional>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/geos.hpp"
#include "velmora/core/parallel.hpp"

namespace velmora {
namespace {

// The weight is a quarter of the centroid's at the source boundary.
constexpr double BOUNDARY_WEIGHT = 0.25;
const double LN_BOUNDARY_WEIGHT = std::log(BOUNDARY_WEIGHT);
// A sample this close to the centroid (km) has no direction and takes the full weight.
constexpr double CENTROID_RADIUS_KM = 1e-12;
// Each ray-ring piece is sampled at the area centroids of this many equal radial steps.
constexpr int RADIAL_SUBCELLS = 8;
constexpr double TWO_THIRDS = 0.6666666666666666;
// An interval that passes a ring's start by no more than this (km) does not reach into the ring.
constexpr double RING_START_TOLERANCE_KM = 1e-12;
// The inverse projection divides by the cosine of the mean latitude; below this it has no longitude.
constexpr double MINIMUM_MEAN_LATITUDE_COSINE = 1e-12;

std::vector<PlanarPoint> project_about(const GeoPoint& origin, std::span<const GeoPoint> vertices) {
  std::vector<PlanarPoint> projected;
  projected.reserve(vertices.size());
  for (const GeoPoint& vertex : vertices) projected.push_back(local_xy_km(origin, vertex));
  return projected;
}

// Refuses a vertex whose inverse projection about `origin` would divide by a vanishing cosine.
void require_away_from_poles(const GeoPoint& origin, PlanarPoint xy) {
  const double latitude = origin.latitude() + degrees(xy.y / EARTH_RADIUS_KM);
  if (std::abs(std::cos(radians((origin.latitude() + latitude) / 2.0))) < MINIMUM_MEAN_LATITUDE_COSINE) {
    throw ValidationError("Polygon expansion is not supported arbitrarily close to the poles.");
  }
}

// The site-centred rings: ring k spans [r_min + k w, r_min + (k + 1) w), the last ending at r_max.
// r_min is the boundary distance and r_max the farthest vertex in the site frame, two measures
// that far from the polygon can cross: the rings then hold nothing, and the integration finds the
// site beyond reach by the one test of the grid's caught area.
struct Rings {
  double r_min_km;
  double r_max_km;
  double width_km;
  std::size_t count;

  double start_km(std::size_t k) const { return r_min_km + static_cast<double>(k) * width_km; }
  double end_km(std::size_t k) const {
    return k + 1 == count ? r_max_km : r_min_km + static_cast<double>(k + 1) * width_km;
  }
  // The ring holding the radius r_min + offset, offsets beyond either end taken by the end ring.
  std::size_t index_at(double offset_km) const {
    return static_cast<std::size_t>(std::clamp(std::floor(offset_km / width_km), 0.0, static_cast<double>(count - 1)));
  }
};

Rings site_rings(const GeoPoint& site, std::span<const GeoPoint> source_polygon,
                 std::span<const PlanarPoint> around_site, double width_km) {
  const double r_min =
      point_in_polygon(site, source_polygon) ? 0.0 : polygon_boundary_distance_km(site, source_polygon);
  double r_max = 0.0;
  for (const PlanarPoint& vertex : around_site) r_max = std::max(r_max, std::hypot(vertex.x, vertex.y));
  if (!std::isfinite(width_km) || !(width_km > 0.0)) {
    throw ValidationError("Gaussian annulus width must be finite and greater than zero.");
  }
  return {r_min, r_max, width_km, ring_count(r_max - r_min, width_km)};
}

// Decides the weight of a sample from where it lies relative to the source centroid, the source
// boundary and the expanded boundary in its direction.
class CentroidFrame {
 public:
  CentroidFrame(const GeoPoint& centroid, std::span<const GeoPoint> source_polygon,
                std::span<const GeoPoint> expanded_polygon)
      : source_(project_about(centroid, source_polygon)), expanded_(project_about(centroid, expanded_polygon)) {}

  // The weight at (x, y) km from the centroid; 0 where the polygons leave no halo in that direction.
  // `radii` is the caller's scratch space.
  double weight_at(double x, double y, std::vector<double>& radii) const {
    const double radius = std::hypot(x, y);
    if (radius <= CENTROID_RADIUS_KM) return 1.0;
    const double direction = std::atan2(y, x);
    const double ux = std::cos(direction);
    const double uy = std::sin(direction);
    const std::optional<double> source_end = source_.largest_ray_interval_end(direction, ux, uy, radii);
    if (!source_end || *source_end <= 0.0) return 0.0;
    const std::optional<double> expanded_end = expanded_.largest_ray_interval_end(direction, ux, uy, radii);
    if (!expanded_end || *expanded_end <= *source_end) return 0.0;
    return gaussian_spatial_weight(radius, *source_end, *expanded_end);
  }

 private:
  RayIndexedPolygon source_;
  RayIndexedPolygon expanded_;
};

// A ring's running sums, by plain addition.
struct RingSums {
  double physical_area_km2 = 0.0;
  double weighted_area_km2 = 0.0;
  double weighted_moment_km3 = 0.0;
};

// One ray's piece of a ring, from `low` to `high` km from the site along (ux, uy), cut into equal
// radial sub-cells sampled at their area centroids.
struct Piece {
  double low_km;
  double high_km;
  double ux;
  double uy;
  double ray_step;  // radians
};

// Sub-cell i of a piece: its area and the distance of its sample from the site; none when rounding
// leaves it no area.
struct Subcell {
  double area_km2;
  double sample_km;
};

std::optional<Subcell> subcell_of(const Piece& piece, int i) {
  const double step_km = (piece.high_km - piece.low_km) / RADIAL_SUBCELLS;
  const double r0 = piece.low_km + i * step_km;
  const double r1 = r0 + step_km;
  // r1^2 - r0^2 and r1^3 - r0^3 in factored form: no cancellation in thin sub-cells far from the site.
  const double thickness = r1 - r0;
  const double span = thickness * (r1 + r0);
  if (span <= 0.0) return std::nullopt;
  return Subcell{.area_km2 = 0.5 * span * piece.ray_step,
                 .sample_km = TWO_THIRDS * (thickness * (r1 * r1 + r1 * r0 + r0 * r0)) / span};
}

// Ring k's piece of an interval along a ray, or none when the interval does not reach into it.
std::optional<Piece> ring_piece(const Rings& rings, const RadialInterval& interval, std::size_t k, const Piece& ray) {
  const double low_km = std::max(interval.low_km, rings.r_min_km);
  const double high_km = std::min(interval.high_km, rings.r_max_km);
  if (high_km <= low_km) return std::nullopt;
  const std::size_t first = rings.index_at(low_km - rings.r_min_km);
  const std::size_t last = rings.index_at(std::max(high_km - rings.r_min_km - RING_START_TOLERANCE_KM, 0.0));
  if (k < first || k > last) return std::nullopt;
  Piece piece = ray;
  piece.low_km = std::max(low_km, rings.start_km(k));
  piece.high_km = std::min(high_km, rings.end_km(k));
  if (!(piece.high_km > piece.low_km)) return std::nullopt;
  return piece;
}

// One ray's piece of a ring with the weights at its sub-cells' samples (0 for a sub-cell without
// area).
struct WeighedPiece {
  std::size_t ring;
  double low_km;
  double high_km;
  std::array<double, RADIAL_SUBCELLS> weights;
};

// The number of pieces a ray has: ring_piece's for every ring and interval.
std::size_t ray_piece_count(const Rings& rings, std::span<const RadialInterval> intervals, const Piece& ray) {
  std::size_t count = 0;
  for (std::size_t k = 0; k < rings.count; ++k) {
    for (const RadialInterval& interval : intervals) count += ring_piece(rings, interval, k, ray).has_value();
  }
  return count;
}

// Weighs the pieces of rays [begin, end), whose intervals inside the source are given, into
// `pieces`: ray j's from piece_starts[j] on, in the order ring, interval. The weights are the
// costly part and the rays share them out between threads. They go ring by ring, so that each
// sample follows its neighbour on the same ring, where the weight's branches take the same way:
// along a ray, the same work took a quarter to a half longer.
void weigh_ray_range(std::size_t begin, std::size_t end, const Rings& rings,
                     std::span<const std::vector<RadialInterval>> intervals, std::span<const Piece> rays,
                     PlanarPoint site_xy, const CentroidFrame& frame, std::span<const std::size_t> piece_starts,
                     std::span<WeighedPiece> pieces) {
  std::vector<std::size_t> next(piece_starts.begin() + static_cast<std::ptrdiff_t>(begin),
                                piece_starts.begin() + static_cast<std::ptrdiff_t>(end));
  std::vector<double> radii;
  for (std::size_t k = 0; k < rings.count; ++k) {
    for (std::size_t j = begin; j < end; ++j) {
      for (const RadialInterval& interval : intervals[j]) {
        const std::optional<Piece> piece = ring_piece(rings, interval, k, rays[j]);
        if (!piece) continue;
        WeighedPiece& weighed = pieces[next[j - begin]++];
        weighed = {.ring = k, .low_km = piece->low_km, .high_km = piece->high_km, .weights = {}};
        for (int i = 0; i < RADIAL_SUBCELLS; ++i) {
          if (const std::optional<Subcell> cell = subcell_of(*piece, i)) {
            weighed.weights[i] = frame.weight_at(site_xy.x + cell->sample_km * piece->ux,
                                                 site_xy.y + cell->sample_km * piece->uy, radii);
          }
        }
      }
    }
  }
}

// Adds a weighed piece of `ray` to its ring, sub-cell by sub-cell.
void add_piece(const Piece& ray, const WeighedPiece& weighed, RingSums& ring) {
  Piece piece = ray;
  piece.low_km = weighed.low_km;
  piece.high_km = weighed.high_km;
  for (int i = 0; i < RADIAL_SUBCELLS; ++i) {
    const std::optional<Subcell> cell = subcell_of(piece, i);
    if (!cell) continue;
    ring.physical_area_km2 += cell->area_km2;
    const double weight = weighed.weights[i];
    if (weight > 0.0) {
      ring.weighted_area_km2 += cell->area_km2 * weight;
      ring.weighted_moment_km3 += cell->sample_km * cell->area_km2 * weight;
    }
  }
}

std::vector<GaussianAnnulusRecord> records_of(const Rings& rings, std::span<const RingSums> sums) {
  ExactSum total;
  for (const RingSums& ring : sums) total.add(ring.weighted_area_km2);
  const double total_km2 = total.value();
  if (!(total_km2 > 0.0)) {
    throw ValidationError("Gaussian area-source annulus integration produced zero weighted source area.");
  }
  std::vector<GaussianAnnulusRecord> records;
  for (std::size_t k = 0; k < rings.count; ++k) {
    const RingSums& ring = sums[k];
    if (!(ring.weighted_area_km2 > 0.0)) continue;
    records.push_back({.inner_radius_km = rings.start_km(k),
                       .outer_radius_km = rings.end_km(k),
                       .representative_distance_km = ring.weighted_moment_km3 / ring.weighted_area_km2,
                       .spatial_weight = ring.weighted_area_km2 / total_km2,
                       .physical_area_km2 = ring.physical_area_km2});
  }
  // The last ring takes the remainder, so the weights sum to 1 up to one rounding.
  ExactSum others;
  for (std::size_t i = 0; i + 1 < records.size(); ++i) others.add(records[i].spatial_weight);
  records.back().spatial_weight = 1.0 - others.value();
  return records;
}

}  // namespace

double gaussian_spatial_weight(double radius_km, double source_boundary_km, double expanded_boundary_km) {
  // Written so that a NaN fails the rule it stands in for rather than turning into a NaN weight.
  if (!(radius_km >= 0.0)) throw ValidationError("Radius must not be negative.");
  if (!(source_boundary_km > 0.0)) throw ValidationError("Original boundary distance must be greater than zero.");
  if (!(expanded_boundary_km > source_boundary_km)) {
    throw ValidationError("Expanded boundary must lie outside the original boundary.");
  }
  if (radius_km >= expanded_boundary_km) return 0.0;
  if (radius_km <= source_boundary_km) {
    const double t = radius_km / source_boundary_km;
    return std::exp(LN_BOUNDARY_WEIGHT * (t * t));
  }
  // Beyond the source boundary a Gaussian of sigma = the halo's width, cut off at one sigma.
  const double u = (radius_km - source_boundary_km) / (expanded_boundary_km - source_boundary_km);
  return BOUNDARY_WEIGHT * std::exp(-0.5 * (u * u));
}

std::vector<GeoPoint> expand_polygon_by_equivalent_radius(std::span<const GeoPoint> polygon, double ratio) {
  if (ratio == 0.0) return {polygon.begin(), polygon.end()};
  const GeoPoint centroid = polygon_centroid(polygon);
  const geos::Geometry planar = geos::polygon(project_about(centroid, polygon));
  const double area_km2 = geos::is_valid(planar) ? geos::area(planar) : 0.0;
  if (!(area_km2 > 0.0)) throw ValidationError("Polygon expansion requires a valid polygon with positive area.");

  const double sigma_km = ratio * std::sqrt(area_km2 / std::numbers::pi);
  const geos::Geometry buffered = geos::buffer(planar, sigma_km);
  if (geos::is_empty(buffered) || geos::type_of(buffered) != geos::GeometryType::POLYGON) {
    throw ValidationError("Polygon expansion did not produce a single valid polygon.");
  }

  // Every vertex is checked before any becomes a GeoPoint, so a halo reaching over a pole or the
  // antimeridian is reported as such rather than as the first coordinate out of its range.
  const std::vector<PlanarPoint> ring = geos::exterior_ring(buffered);
  std::vector<LatLon> positions;
  positions.reserve(ring.size());
  for (const PlanarPoint& xy : ring) {
    require_away_from_poles(centroid, xy);
    positions.push_back(from_local_xy_km(centroid, xy));
    if (!(std::abs(positions.back().latitude) <= 90.0)) {
      throw ValidationError("Polygon expansion is not supported arbitrarily close to the poles.");
    }
  }
  for (const LatLon& position : positions) {
    if (!(std::abs(position.longitude) <= 180.0)) {
      throw ValidationError("Polygon expansion across the antimeridian (longitude 180) is not supported.");
    }
  }
  std::vector<GeoPoint> expanded;
  expanded.reserve(positions.size());
  for (const LatLon& position : positions) {
    expanded.emplace_back(position.latitude, position.longitude, centroid.depth_km());
  }
  return validate_simple_polygon(expanded);
}

std::vector<GaussianAnnulusRecord> polygon_gaussian_annulus_records(const GeoPoint& site,
                                                                    std::span<const GeoPoint> source_polygon,
                                                                    std::span<const GeoPoint> expanded_polygon,
                                                                    double width_km, double angular_step_degrees) {
  const GeoPoint centroid = polygon_centroid(source_polygon);
  const CentroidFrame frame(centroid, source_polygon, expanded_polygon);
  const std::vector<PlanarPoint> around_site = project_about(site, source_polygon);
  const PlanarPoint site_xy = local_xy_km(centroid, site);
  const Rings rings = site_rings(site, source_polygon, around_site, width_km);
  const std::size_t ray_count = polar_ray_count(angular_step_degrees);
  const double ray_step = 2.0 * std::numbers::pi / static_cast<double>(ray_count);
  const auto ray_angle = [&](std::size_t j) { return (static_cast<double>(j) + 0.5) * ray_step; };

  // Each ray as a piece without extent, which ring_piece cuts to each ring. The rays' pieces lie end
  // to end in one array, ray j's from piece_starts[j].
  std::vector<Piece> rays(ray_count);
  std::vector<std::vector<RadialInterval>> intervals(ray_count);
  std::vector<std::size_t> piece_starts(ray_count + 1, 0);
  parallel_for_ranges(ray_count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t j = begin; j < end; ++j) {
      const double theta = ray_angle(j);
      rays[j] = {.low_km = 0.0, .high_km = 0.0, .ux = std::cos(theta), .uy = std::sin(theta), .ray_step = ray_step};
      intervals[j] = ray_polygon_radial_intervals(around_site, theta);
      piece_starts[j + 1] = ray_piece_count(rings, intervals[j], rays[j]);
    }
  });
  std::partial_sum(piece_starts.begin(), piece_starts.end(), piece_starts.begin());
  std::vector<WeighedPiece, ParallelAllocator<WeighedPiece>> pieces(piece_starts.back());
  parallel_for_ranges(ray_count, [&](std::size_t begin, std::size_t end) {
    weigh_ray_range(begin, end, rings, intervals, rays, site_xy, frame, piece_starts, pieces);
  });
  // Each ring adds its sub-cells by plain addition in the order ray, interval, sub-cell; the rings
  // run in parallel, each on one thread, so the sums have the same bits for any thread count.
  std::vector<RingSums> sums(rings.count);
  parallel_for_ranges(rings.count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t j = 0; j < ray_count; ++j) {
      for (std::size_t p = piece_starts[j]; p < piece_starts[j + 1]; ++p) {
        if (pieces[p].ring >= begin && pieces[p].ring < end) add_piece(rays[j], pieces[p], sums[pieces[p].ring]);
      }
    }
  });
  ExactSum caught;
  for (const RingSums& ring : sums) caught.add(ring.physical_area_km2);
  if (beyond_polar_reach(caught.value(), around_site)) return {};
  return records_of(rings, sums);
}

std::vector<DistanceWeight> polygon_gaussian_annulus_distance_weights(const GeoPoint& site,
                                                                      std::span<const GeoPoint> source_polygon,
                                                                      std::span<const GeoPoint> expanded_polygon,
                                                                      double width_km, double angular_step_degrees) {
  const std::vector<GaussianAnnulusRecord> records =
      polygon_gaussian_annulus_records(site, source_polygon, expanded_polygon, width_km, angular_step_degrees);
  std::vector<DistanceWeight> pairs;
  pairs.reserve(records.size());
  for (const GaussianAnnulusRecord& record : records) {
    pairs.push_back({.distance_km = record.representative_distance_km, .weight = record.spatial_weight});
  }
  return pairs;
}

}  // namespace velmora
