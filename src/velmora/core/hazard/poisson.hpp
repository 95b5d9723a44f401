#pragma once

namespace velmora {

// Conversions between an annual exceedance rate and the probability of at least one exceedance in
// a time span, with exceedances occurring as a Poisson process.

// P = 1 - exp(-rate * years). The rate is checked before the time span.
double probability_of_exceedance(double annual_rate, double years);

// rate = -ln(1 - P) / years, the inverse of probability_of_exceedance. The probability is checked
// before the time span.
double annual_rate_from_probability(double probability, double years);

}  // namespace velmora
