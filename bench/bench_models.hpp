#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "velmora/gmpe/gmpe.hpp"

namespace velmora::bench {

// Closed-form attenuation with a constant sigma: cheap, so the engine's own cost shows.
class CheapGmpe final : public PgaGmpe {
 public:
  std::string name() const override { return "Cheap"; }
  std::string type_name() const override { return "CheapGmpe"; }
  const GmpeCapabilities& capabilities() const override { return capabilities_; }
  LognormalGroundMotion pga(const GmpeInput& inputs) const override {
    return {-4.0 + 0.9 * inputs.magnitude() - 1.1 * std::log(inputs.distance_km() + 10.0), 0.6};
  }

 private:
  GmpeCapabilities capabilities_{true};
};

// The levels every hazard benchmark integrates: 20 values spaced evenly in log10 from 0.001 to 2 g.
inline constexpr int LEVEL_COUNT = 20;
inline std::vector<double> log_spaced_levels() {
  std::vector<double> levels(LEVEL_COUNT);
  for (int i = 0; i < LEVEL_COUNT; ++i) levels[i] = std::pow(10.0, -3.0 + 3.3 * i / (LEVEL_COUNT - 1));
  return levels;
}

}  // namespace velmora::bench
