/*
 * Evaluates a user definition's two formulas for one input and returns a lognormal ground motion
 * in natural-log units of g. The constructor turns the definition's coefficients and unit texts
 * into values and enumerators once, so that pga only evaluates and converts. Nothing changes after
 * construction.
 */
#include "velmora/gmpe/user_defined/user_defined_gmpe.hpp"

#include <cmath>
#include <numbers>
#include <utility>

#include "velmora/gmpe/acceleration_units.hpp"

namespace velmora {
namespace {

const double LN_CM_S2_PER_G = std::log(STANDARD_GRAVITY_CM_S2);

// Multiplying by ln 10 turns log10 into ln, and subtracting ln of gravity turns cm/s² into g. With
// gravity at 980.665 cm/s², a LOG10_CM_S2 value of 2 (100 cm/s²) gives 4.605 - 6.888 = -2.283,
// about 0.102 g.
double mean_ln_g(MeanSpace space, double value) {
  switch (space) {
    case MeanSpace::LN_G:
      return value;
    case MeanSpace::LOG10_G:
      return value * std::numbers::ln10;
    case MeanSpace::LN_CM_S2:
      return value - LN_CM_S2_PER_G;
    case MeanSpace::LOG10_CM_S2:
      break;
  }
  return value * std::numbers::ln10 - LN_CM_S2_PER_G;
}

// Sigma is a spread, so changing from cm/s² to g does not shift it and only the log base matters:
// 0.3 in log10 becomes about 0.691 in ln.
double sigma_ln(SigmaSpace space, double value) {
  return space == SigmaSpace::LOG10 ? value * std::numbers::ln10 : value;
}

// Keeps the order of the coefficients, the same order in which their names were given to
// compile_formula; reordering one side alone would pair names with wrong values.
std::vector<double> values_of(const GmpeCoefficients& coefficients) {
  std::vector<double> values;
  values.reserve(coefficients.size());
  for (const auto& coefficient : coefficients) values.push_back(coefficient.second);
  return values;
}

}  // namespace

// The later members read definition_, not the moved-from parameter, so definition_ must stay
// declared first. The optionals are dereferenced unchecked because the definition's constructor
// has already refused texts that have no enumerator.
UserDefinedPgaGmpe::UserDefinedPgaGmpe(UserDefinedGmpeDefinition definition)
    : definition_(std::move(definition)),
      capabilities_(true, {}, definition_.distance_measure()),
      coefficient_values_(values_of(definition_.coefficients())),
      mean_space_(*mean_space_from_text(definition_.mean_space())),
      sigma_space_(*sigma_space_from_text(definition_.sigma_space())) {}

GmpeOwnLimits UserDefinedPgaGmpe::own_limits() const {
  return {.min_magnitude = min_magnitude(),
          .max_magnitude = max_magnitude(),
          .min_distance_km = min_distance_km(),
          .max_distance_km = max_distance_km()};
}

LognormalGroundMotion UserDefinedPgaGmpe::pga(const GmpeInput& inputs) const {
  const FormulaVariables variables{
      .magnitude = inputs.magnitude(), .distance_km = inputs.distance_km(), .vs30_m_s = inputs.vs30_m_s()};
  const double mean = definition_.mean_formula().evaluate(variables, coefficient_values_);
  const double sigma = definition_.sigma_formula().evaluate(variables, coefficient_values_);
  return {mean_ln_g(mean_space_, mean), sigma_ln(sigma_space_, sigma)};
}

}  // namespace velmora
