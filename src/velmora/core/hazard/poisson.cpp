#include "velmora/core/hazard/poisson.hpp"

#include <cmath>

#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

void require_time_span(double years) {
  if (!(std::isfinite(years) && years > 0.0)) throw ValidationError("Time span must be finite and greater than zero.");
}

}  // namespace

double probability_of_exceedance(double annual_rate, double years) {
  if (!(std::isfinite(annual_rate) && annual_rate >= 0.0)) {
    throw ValidationError("Annual rate must be finite and non-negative.");
  }
  require_time_span(years);
  // 1 - exp(-x) loses every digit of a small x to cancellation; -expm1(-x) keeps them all.
  return -std::expm1(-annual_rate * years);
}

double annual_rate_from_probability(double probability, double years) {
  if (!(std::isfinite(probability) && probability >= 0.0 && probability < 1.0)) {
    throw ValidationError("Probability must be finite and in [0, 1).");
  }
  require_time_span(years);
  // log1p keeps full precision for the small probabilities design levels use.
  return -std::log1p(-probability) / years;
}

}  // namespace velmora
