#pragma once

#include <cmath>
#include <numbers>
#include <span>

namespace velmora {

// P[Z > z] for a standard normal Z, as 0.5 * erfc(z / sqrt(2)) so that the upper tail keeps full
// relative precision. +inf gives 0, -inf gives 1; NaN is an error.
double standard_normal_exceedance(double z);

// The same for a z known not to be NaN, without the checks: erfc of an infinity is 0 or 2 and erfc
// never leaves [0, 2], so the value is exactly standard_normal_exceedance(z). For the engine's
// per-level loop, where the model's answer is already validated (finite mean, positive sigma).
inline double standard_normal_exceedance_unchecked(double z) noexcept {
  return 0.5 * std::erfc(z / std::numbers::sqrt2);
}

// P[IM > level] when ln IM is normal with the given mean and standard deviation.
double lognormal_exceedance_probability(double intensity_level_g, double mean_ln_g, double sigma_ln);

// standard_normal_exceedance_unchecked((ln_levels[i] - mean_ln_g) / sigma_ln) into probabilities[i]
// for every level, bit for bit, for a validated answer (finite mean, positive finite sigma). The
// divisions of all levels run first, in a loop of their own on vector lanes, so that no erfc
// waits on the divisions of its own level. `probabilities` has the size of `ln_levels`.
void lognormal_exceedance_row(std::span<const double> ln_levels, double mean_ln_g, double sigma_ln,
                              std::span<double> probabilities) noexcept;

}  // namespace velmora
