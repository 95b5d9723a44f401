#pragma once

#include <string>
#include <vector>

#include "velmora/gmpe/gmpe.hpp"
#include "velmora/gmpe/user_defined/user_gmpe_definition.hpp"

namespace velmora {

// The PGA model a user definition describes. It carries its own applicability limits, which the
// hazard engine applies (events below the minimum magnitude or outside the distance range are
// skipped); the model itself tests no range. Immutable and safe from several threads at once.
class UserDefinedPgaGmpe final : public PgaGmpe {
 public:
  explicit UserDefinedPgaGmpe(UserDefinedGmpeDefinition definition);

  const UserDefinedGmpeDefinition& definition() const noexcept { return definition_; }
  std::string name() const override { return definition_.name(); }
  std::string type_name() const override { return "UserDefinedPgaGmpe"; }
  const GmpeCapabilities& capabilities() const override { return capabilities_; }
  GmpeOwnLimits own_limits() const override;

  double min_magnitude() const noexcept { return definition_.magnitude_range().first; }
  double max_magnitude() const noexcept { return definition_.magnitude_range().second; }
  double min_distance_km() const noexcept { return definition_.distance_range_km().first; }
  double max_distance_km() const noexcept { return definition_.distance_range_km().second; }
  const std::string& region() const noexcept { return definition_.region(); }
  const std::string& tectonic_regime() const noexcept { return definition_.tectonic_regime(); }

  // Evaluates the median then the sigma formula at the input's magnitude, distance and Vs30 (no
  // other field is read) and converts both to natural-log units of g. Formula failures are the
  // formula's ValidationErrors; a sigma that is not above zero is refused by LognormalGroundMotion.
  LognormalGroundMotion pga(const GmpeInput& inputs) const override;

 private:
  UserDefinedGmpeDefinition definition_;
  GmpeCapabilities capabilities_;
  std::vector<double> coefficient_values_;
  MeanSpace mean_space_;
  SigmaSpace sigma_space_;
};

}  // namespace velmora
