#pragma once

#include <optional>

#include "velmora/core/json_fwd.hpp"

namespace velmora {

// A model's answer: ln(IM in g) is normal with mean `mean_ln_g` and standard deviation
// `sigma_ln`, optionally split into between-event `tau_ln` and within-event `phi_ln`.
class LognormalGroundMotion {
 public:
  LognormalGroundMotion(double mean_ln_g, std::optional<double> sigma_ln, std::optional<double> tau_ln = std::nullopt,
                        std::optional<double> phi_ln = std::nullopt);

  double mean_ln_g() const noexcept { return mean_ln_g_; }
  double sigma_ln() const noexcept { return sigma_ln_; }
  std::optional<double> tau_ln() const noexcept { return tau_ln_; }
  std::optional<double> phi_ln() const noexcept { return phi_ln_; }
  bool has_sigma_components() const noexcept { return tau_ln_.has_value(); }

  // {"mean_ln_g", "sigma_ln"[, "tau_ln", "phi_ln"]}.
  Json to_dict() const;
  static LognormalGroundMotion from_dict(const Json& data);

 private:
  double mean_ln_g_;
  double sigma_ln_;
  std::optional<double> tau_ln_;
  std::optional<double> phi_ln_;
};

}  // namespace velmora
