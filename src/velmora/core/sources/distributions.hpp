#pragma once

// Hypocentral-depth and nodal-plane distributions, shared by point and area sources. Both are
// normalised on construction of their source and stored in that form, never empty.

#include <optional>
#include <span>
#include <vector>

#include "velmora/core/json_fwd.hpp"

namespace velmora {

struct DepthWeight {
  double depth_km;
  double weight;

  friend bool operator==(const DepthWeight&, const DepthWeight&) = default;
};

struct NodalPlane {
  double strike_degrees;
  double dip_degrees;
  double rake_degrees;
  double weight;

  friend bool operator==(const NodalPlane&, const NodalPlane&) = default;
};

// An empty distribution becomes the one depth `fallback_depth_km` with weight 1. Otherwise every
// depth must be finite, non-negative and unique, every weight finite and positive, and the
// exactly rounded sum of the weights within 1e-12 of 1. The weights are divided by their sum and
// the last is then set to 1 minus the exactly rounded sum of the others, so they sum to exactly 1.
std::vector<DepthWeight> validate_depth_distribution(std::span<const DepthWeight> distribution,
                                                     double fallback_depth_km);

// An empty distribution becomes the vertical plane of strike 0 with the fallback rake (or 0) and
// weight 1. Otherwise strike in [0, 360), dip in (0, 90], rake in [-180, 180], weights positive and
// normalised as depth weights are. Planes may repeat.
std::vector<NodalPlane> validate_nodal_plane_distribution(std::span<const NodalPlane> distribution,
                                                          std::optional<double> fallback_rake_degrees);

// Records of the stored form: [{"depth_km", "weight"}, ...] and
// [{"strike_degrees", "dip_degrees", "rake_degrees", "weight"}, ...].
Json depth_distribution_to_json(std::span<const DepthWeight> distribution);
Json nodal_plane_distribution_to_json(std::span<const NodalPlane> distribution);

}  // namespace velmora
