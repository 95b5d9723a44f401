#pragma once

#include <cmath>
#include <string>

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

}  // namespace velmora::bench
