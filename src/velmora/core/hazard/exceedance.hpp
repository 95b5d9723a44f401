#pragma once

#include <span>

namespace velmora {

// P[Z > z] for a standard normal Z, as 0.5 * erfc(z / sqrt(2)) so that the upper tail keeps full
// relative precision. +inf gives 0, -inf gives 1; NaN is an error.
double standard_normal_exceedance(double z);

// P[IM > level] when ln IM is normal with the given mean and standard deviation.
double lognormal_exceedance_probability(double intensity_level_g, double mean_ln_g, double sigma_ln);

// standard_normal_exceedance((ln_levels[i] - mean_ln_g) / sigma_ln) into probabilities[i] for every
// level, bit for bit, without the checks: for the engine's per-level loop, where the model's answer
// is already validated (finite mean, positive sigma), so no variate is NaN. The divisions of all
// levels run first, in a loop of their own on vector lanes, so that no erfc waits on the divisions
// of its own level. `probabilities` has the size of `ln_levels`.
void lognormal_exceedance_row(std::span<const double> ln_levels, double mean_ln_g, double sigma_ln,
                              std::span<double> probabilities) noexcept;

}  // namespace velmora
