#pragma once

// The Gaussian occurrence model of area sources: activity highest at the polygon's centroid,
// a quarter of it at the boundary, tapering beyond it and cut off at one sigma outside, where
// sigma is a fraction of the polygon's equivalent radius.

#include <span>
#include <vector>

#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/sources/annulus_integration.hpp"

namespace velmora {

// One site-centred ring of a Gaussian area source.
struct GaussianAnnulusRecord {
  double inner_radius_km;
  double outer_radius_km;  // the last ring ends at the farthest polygon vertex
  double representative_distance_km;
  double spatial_weight;     // the weights of a record sequence sum to 1
  double physical_area_km2;  // the source polygon's area inside the ring, unweighted

  friend bool operator==(const GaussianAnnulusRecord&, const GaussianAnnulusRecord&) = default;
};

// The weight at a radius from the centroid, given the distances from the centroid to the source
// boundary and to the expanded boundary in the same direction: in [0, 1]. A NaN argument is refused
// with the message of the rule it cannot satisfy.
double gaussian_spatial_weight(double radius_km, double source_boundary_km, double expanded_boundary_km);

// The polygon buffered outward by ratio x its equivalent radius (round joins, 16 segments per
// quarter circle) in the mean-latitude frame about its centroid; a ratio of exactly 0 returns it
// unchanged.
std::vector<GeoPoint> expand_polygon_by_equivalent_radius(std::span<const GeoPoint> polygon, double ratio);

// The rings from the nearest to the farthest distance of the source polygon from the site, with
// the Gaussian-weighted activity of each; rings without weighted area are left out, and there are
// none when the site is beyond the polygon's reach (beyond_polar_reach).
std::vector<GaussianAnnulusRecord> polygon_gaussian_annulus_records(const GeoPoint& site,
                                                                    std::span<const GeoPoint> source_polygon,
                                                                    std::span<const GeoPoint> expanded_polygon,
                                                                    double width_km, double angular_step_degrees);

// The same records as (representative distance, spatial weight) pairs.
std::vector<DistanceWeight> polygon_gaussian_annulus_distance_weights(const GeoPoint& site,
                                                                      std::span<const GeoPoint> source_polygon,
                                                                      std::span<const GeoPoint> expanded_polygon,
                                                                      double width_km, double angular_step_degrees);

}  // namespace velmora
