#include "velmora/core/hazard/exceedance.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "velmora/core/errors.hpp"

namespace velmora {

double standard_normal_exceedance(double z) {
  if (std::isnan(z)) throw ValidationError("Standard-normal variate must not be NaN.");
  if (std::isinf(z)) return z > 0 ? 0.0 : 1.0;
  // erfc keeps full relative precision far into the upper tail, where 1 - Phi(z) would be 0.
  return std::clamp(standard_normal_exceedance_unchecked(z), 0.0, 1.0);
}

double lognormal_exceedance_probability(double intensity_level_g, double mean_ln_g, double sigma_ln) {
  if (!std::isfinite(intensity_level_g) || intensity_level_g <= 0.0) {
    throw ValidationError("Intensity level must be finite and greater than zero.");
  }
  if (!std::isfinite(mean_ln_g)) throw ValidationError("GMPE mean must be finite.");
  if (!std::isfinite(sigma_ln) || sigma_ln <= 0.0) {
    throw ValidationError("GMPE sigma must be finite and greater than zero.");
  }
  return standard_normal_exceedance((std::log(intensity_level_g) - mean_ln_g) / sigma_ln);
}

void lognormal_exceedance_row(std::span<const double> ln_levels, double mean_ln_g, double sigma_ln,
                              std::span<double> probabilities) noexcept {
  const std::size_t count = ln_levels.size();
  for (std::size_t i = 0; i < count; ++i) {
    probabilities[i] = (ln_levels[i] - mean_ln_g) / sigma_ln / std::numbers::sqrt2;
  }
  for (std::size_t i = 0; i < count; ++i) probabilities[i] = 0.5 * std::erfc(probabilities[i]);
}

}  // namespace velmora
