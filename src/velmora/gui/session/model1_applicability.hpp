#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The published applicability domain a MODEL 1 attenuation plot spans. Immutable.
struct GmpeModel1Applicability {
  double min_distance_km;
  double max_distance_km;
  std::optional<double> min_magnitude;
  std::optional<double> max_magnitude;
  std::string distance_label = "Distance";

  friend bool operator==(const GmpeModel1Applicability&, const GmpeModel1Applicability&) = default;
};

// The published domain of a model by its exact type name (23 models), or absent for any other
// name: those take theirs from the runtime registry's limits.
std::optional<GmpeModel1Applicability> model1_applicability(std::string_view gmpe_name);

}  // namespace velmora
