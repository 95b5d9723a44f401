#include "velmora/core/hazard/hazard_curve.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "velmora/core/errors.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

bool positive_finite(double x) { return std::isfinite(x) && x > 0.0; }
bool non_negative_finite(double x) { return std::isfinite(x) && x >= 0.0; }

}  // namespace

HazardCurve::HazardCurve(std::vector<double> intensity_levels, std::vector<double> annual_exceedance_rates,
                         std::string intensity_measure, std::string unit)
    : intensity_levels_(std::move(intensity_levels)),
      annual_exceedance_rates_(std::move(annual_exceedance_rates)),
      intensity_measure_(std::move(intensity_measure)),
      unit_(std::move(unit)) {
  const auto& levels = intensity_levels_;
  const auto& rates = annual_exceedance_rates_;
  if (levels.size() != rates.size()) throw ValidationError("Intensity levels and rates must have equal length.");
  if (levels.size() < 2) throw ValidationError("A hazard curve requires at least two points.");
  if (!std::ranges::all_of(levels, positive_finite)) {
    throw ValidationError("Intensity levels must be finite and greater than zero.");
  }
  if (!std::ranges::all_of(rates, non_negative_finite)) {
    throw ValidationError("Annual rates must be finite and non-negative.");
  }
  if (std::ranges::adjacent_find(levels, std::greater_equal<>()) != levels.end()) {
    throw ValidationError("Intensity levels must be strictly increasing.");
  }
  if (std::ranges::adjacent_find(rates, std::less<>()) != rates.end()) {
    throw ValidationError("Annual rates must be non-increasing.");
  }
  if (is_blank(intensity_measure_)) throw ValidationError("Intensity measure must not be empty.");
  if (is_blank(unit_)) throw ValidationError("Intensity unit must not be empty.");
}

}  // namespace velmora
