#pragma once

namespace velmora {

// P[Z > z] for a standard normal Z, as 0.5 * erfc(z / sqrt(2)) so that the upper tail keeps full
// relative precision. +inf gives 0, -inf gives 1; NaN is an error.
double standard_normal_exceedance(double z);

// P[IM > level] when ln IM is normal with the given mean and standard deviation.
double lognormal_exceedance_probability(double intensity_level_g, double mean_ln_g, double sigma_ln);

}  // namespace velmora
