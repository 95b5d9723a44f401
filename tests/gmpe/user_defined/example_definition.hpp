#pragma once

#include "velmora/gmpe/user_defined/user_gmpe_definition.hpp"

namespace velmora::test {

// A small valid model: ln PGA = c0 + c1 M + c2 ln(sqrt(R² + h²)), sigma 0.6 ln units.
inline UserDefinedGmpeDefinition::Fields example_fields() {
  return {.name = "Example model",
          .region = "Anatolia",
          .tectonic_regime = "Active shallow crust",
          .distance_measure = "Rjb",
          .magnitude_range = {4.0, 7.5},
          .distance_range_km = {0.0, 200.0},
          .coefficients = {{"c0", -4.0}, {"c1", 1.0}, {"c2", -1.2}, {"h", 5.0}},
          .mean_expression = "c0 + c1*M + c2*log(sqrt(R**2 + h**2))",
          .sigma_expression = "0.60"};
}

}  // namespace velmora::test
