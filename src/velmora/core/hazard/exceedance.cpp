#include "velmora/core/hazard/exceedance.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

// P[Z > z] = 0.5 erfc(x) with x = z / sqrt(2), in two steps so that a row can take each step for all
// its levels at once. erfc keeps full relative precision far into the upper tail, where 1 - Phi(z)
// would be 0. erfc of an infinity is 0 or 2 and erfc never leaves [0, 2]: the clamp into [0, 1]
// never changes P, and the row leaves it out.
double erfc_argument(double z) noexcept { return z / std::numbers::sqrt2; }
double exceedance_of_erfc_argument(double x) noexcept { return 0.5 * std::erfc(x); }

}  // namespace

double standard_normal_exceedance(double z) {
  if (std::isnan(z)) throw ValidationError("Standard-normal variate must not be NaN.");
  if (std::isinf(z)) return z > 0 ? 0.0 : 1.0;
  return std::clamp(exceedance_of_erfc_argument(erfc_argument(z)), 0.0, 1.0);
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
  for (std::size_t i = 0; i < count; ++i) probabilities[i] = erfc_argument((ln_levels[i] - mean_ln_g) / sigma_ln);
  for (std::size_t i = 0; i < count; ++i) probabilities[i] = exceedance_of_erfc_argument(probabilities[i]);
}

}  // namespace velmora
