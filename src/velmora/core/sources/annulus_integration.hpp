#pragma once

// Site-centred polar integration of an area-source polygon: rings of fixed width around the site,
// cut by rays at a fixed angular step.

#include <cstddef>
#include <span>
#include <vector>

#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/geometry/planar.hpp"

namespace velmora {

// The largest ray and ring counts an integration may use; a finer step or a narrower ring than
// these allow is refused before anything is allocated.
inline constexpr double MAX_INTEGRATION_RAYS = 36'000.0;
inline constexpr double MAX_INTEGRATION_RINGS = 100'000.0;
// The most polar sectors one integration may hold: rays times rings can reach billions within the
// two caps above, far more than memory allows.
inline constexpr std::size_t MAX_SECTOR_POINTS = 1'000'000;

// K = max(12, ceil(360 / step)) rays.
std::size_t polar_ray_count(double angular_step_degrees);
// max(1, ceil(extent / width)) rings.
std::size_t ring_count(double radial_extent_km, double width_km);

// Whether a site lies beyond an area source's reach: the site-centred grid caught none of the
// polygon although the polygon, projected about the site as the grid sees it, has area. Far away
// the polygon lies past the rings or between two rays; either way the source contributes nothing
// there, while a polygon without area is refused. One test, in the grid's own distances, for both
// occurrence models.
bool beyond_polar_reach(double caught_area_km2, std::span<const PlanarPoint> vertices_about_site) noexcept;

// A ring's share of the source: its representative distance from the site and its weight.
struct DistanceWeight {
  double distance_km;
  double weight;

  friend bool operator==(const DistanceWeight&, const DistanceWeight&) = default;
};

// A polar sector of the polygon: distance of its area centroid from the site, azimuth (degrees
// clockwise from north) and weight by area.
struct SectorPoint {
  double distance_km;
  double azimuth_degrees;
  double weight;

  friend bool operator==(const SectorPoint&, const SectorPoint&) = default;
};

// Uniform activity: per ring with area, in increasing radius, the area-weighted mean radius and
// the ring's share of the polygon's area. The weights sum to 1 (the last takes the remainder);
// none when the site is beyond the polygon's reach.
std::vector<DistanceWeight> polygon_annulus_distance_weights(const GeoPoint& site, std::span<const GeoPoint> polygon,
                                                             double width_km, double angular_step_degrees);

// Every ray-ring piece of the polygon as a point, in the order ray, interval, ring; points whose
// weight is not positive are dropped; none when the site is beyond the polygon's reach. More than
// MAX_SECTOR_POINTS pieces are refused.
std::vector<SectorPoint> polygon_annular_sector_points(const GeoPoint& site, std::span<const GeoPoint> polygon,
                                                       double width_km, double angular_step_degrees);

}  // namespace velmora
