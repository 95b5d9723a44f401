#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velmora/core/geometry/site.hpp"
#include "velmora/core/hazard/deaggregation_result.hpp"
#include "velmora/core/sources/seismic_source.hpp"

namespace velmora {

// Arguments of HazardEngine::compute_deaggregation. Bin edges are strictly increasing and finite;
// distance edges start at zero or above. A value on an interior edge belongs to the bin that starts
// there, and the top edge belongs to the last bin.
struct DeaggregationRequest {
  const Site& site;
  std::span<const SourcePtr> sources;
  double intensity_level;
  std::vector<double> magnitude_bin_edges;
  std::vector<double> distance_bin_edges_km;
  std::string intensity_measure = "PGA";
  std::string unit = "g";
  std::optional<double> period_s;
};

// Arguments of HazardEngine::compute_epsilon_deaggregation: the magnitude-distance request and
// epsilon edges from -infinity to +infinity, strictly increasing (interior edges finite).
struct EpsilonDeaggregationRequest {
  DeaggregationRequest deaggregation;
  std::vector<double> epsilon_bin_edges;
};

}  // namespace velmora
