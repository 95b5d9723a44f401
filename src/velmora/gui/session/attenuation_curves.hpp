#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmora/gui/session/session_records.hpp"

namespace velmora {

// Arguments of gmpe_attenuation_curves.
struct GmpeAttenuationRequest {
  std::string gmpe_name;
  double vs30_m_s;
  double rake_degrees = 0.0;
  std::optional<std::vector<double>> magnitudes;    // absent: four inside the published range
  std::optional<std::vector<double>> distances_km;  // absent: every 5 km inside the published range
};

// Median PGA against distance for a few magnitudes of one registered model (MODEL 1), over its
// published applicability domain. A magnitude outside that domain, or one at which the model
// refuses any distance with ValidationError, is omitted. A model whose distance range holds no
// positive multiple of 5 km raises std::invalid_argument "{gmpe_name} has no valid MODEL 1 distance
// at a positive 5-km multiple inside its published range [{low}, {high}] km.".
GmpeAttenuationCurves gmpe_attenuation_curves(const GmpeAttenuationRequest& request);

}  // namespace velmora
