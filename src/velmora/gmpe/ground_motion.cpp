#include "velmora/gmpe/ground_motion.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

bool is_finite_non_negative(double value) noexcept { return std::isfinite(value) && value >= 0.0; }

// The hypotenuse of the two components, or nothing without components.
std::optional<double> component_sigma(const std::optional<double>& tau_ln, const std::optional<double>& phi_ln) {
  if (tau_ln.has_value() != phi_ln.has_value()) throw ValidationError("GMPE tau and phi must be provided together.");
  if (!tau_ln) return std::nullopt;
  if (!is_finite_non_negative(*tau_ln)) throw ValidationError("GMPE tau must be finite and non-negative.");
  if (!is_finite_non_negative(*phi_ln)) throw ValidationError("GMPE phi must be finite and non-negative.");
  const double combined = std::hypot(*tau_ln, *phi_ln);
  if (!(combined > 0.0)) throw ValidationError("Combined GMPE sigma must be greater than zero.");
  return combined;
}

// The total sigma after the documented checks. A sigma taken from the components goes through the
// same finiteness check as a given one, so that components near the double range cannot leave an
// infinite total.
double validated_sigma(double mean_ln_g, const std::optional<double>& sigma_ln, const std::optional<double>& tau_ln,
                       const std::optional<double>& phi_ln) {
  if (!std::isfinite(mean_ln_g)) throw ValidationError("GMPE mean must be finite.");
  const std::optional<double> combined = component_sigma(tau_ln, phi_ln);
  if (!sigma_ln && !combined) throw ValidationError("GMPE sigma or both tau and phi must be provided.");
  const double sigma = sigma_ln ? *sigma_ln : *combined;
  if (!(std::isfinite(sigma) && sigma > 0.0)) throw ValidationError("GMPE sigma must be finite and greater than zero.");
  if (combined) {
    const double tolerance = std::max(1e-12 * std::max(std::fabs(sigma), std::fabs(*combined)), 1e-12);
    if (std::fabs(sigma - *combined) > tolerance) throw ValidationError("GMPE sigma is inconsistent with tau and phi.");
  }
  return sigma;
}

// A missing or null key counts as absent; any other value must convert to a double.
std::optional<double> optional_double(const Json& data, const char* key) {
  const auto found = data.find(key);
  if (found == data.end() || found->is_null()) return std::nullopt;
  return json_to_double(*found);
}

}  // namespace

LognormalGroundMotion::LognormalGroundMotion(double mean_ln_g, std::optional<double> sigma_ln,
                                             std::optional<double> tau_ln, std::optional<double> phi_ln)
    : mean_ln_g_(mean_ln_g),
      sigma_ln_(validated_sigma(mean_ln_g, sigma_ln, tau_ln, phi_ln)),
      tau_ln_(tau_ln),
      phi_ln_(phi_ln) {}

Json LognormalGroundMotion::to_dict() const {
  Json data = {{"mean_ln_g", mean_ln_g_}, {"sigma_ln", sigma_ln_}};
  if (has_sigma_components()) {
    data["tau_ln"] = *tau_ln_;
    data["phi_ln"] = *phi_ln_;
  }
  return data;
}

// Failures are reported with std::throw_with_nested: the caller catches the ValidationError as
// usual and reaches the underlying error with std::rethrow_if_nested. Readers of stored data all
// keep causes this way.
LognormalGroundMotion LognormalGroundMotion::from_dict(const Json& data) {
  try {
    const std::optional<double> mean_ln_g = optional_double(data, "mean_ln_g");
    if (!mean_ln_g) throw std::invalid_argument("Missing key \"mean_ln_g\".");
    return LognormalGroundMotion(*mean_ln_g, optional_double(data, "sigma_ln"), optional_double(data, "tau_ln"),
                                 optional_double(data, "phi_ln"));
  } catch (const std::invalid_argument&) {
    std::throw_with_nested(ValidationError("Ground-motion data contains invalid values."));
  }
}

}  // namespace velmora
