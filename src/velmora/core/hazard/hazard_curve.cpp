/*
 * Checks a hazard curve once, when it is built, and then reads it in both directions. The
 * constructor establishes the rules that the other methods rely on: two vectors of equal length,
 * levels strictly increasing, rates non-increasing. Reading a rate at a level interpolates the
 * stored vectors directly. The inverse readings, by probability or by return period, first turn
 * their input into an annual rate and then go through intensity_at_annual_rate, so they share its
 * range checks and its errors.
 */
#include "velmora/core/hazard/hazard_curve.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/hazard/loglog_interpolation.hpp"
#include "velmora/core/hazard/poisson.hpp"
#include "velmora/core/numeric.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

// Zero passes, since a curve may reach a level with no exceedance; NaN and the infinities fail on
// isfinite.
bool non_negative_finite(double x) { return std::isfinite(x) && x >= 0.0; }

void require_intensity_level(double level) {
  if (!positive_finite(level)) throw ValidationError("Intensity level must be finite and greater than zero.");
}

}  // namespace

HazardCurvePoint::HazardCurvePoint(double intensity_level, double annual_exceedance_rate)
    : intensity_level_(intensity_level), annual_exceedance_rate_(annual_exceedance_rate) {
  require_intensity_level(intensity_level);
  if (!non_negative_finite(annual_exceedance_rate)) {
    throw ValidationError("Annual exceedance rate must be finite and non-negative.");
  }
}

// A rate of 0.002 gives 500 years; a rate so small that its reciprocal overflows also gives
// infinity.
double HazardCurvePoint::return_period_years() const noexcept {
  // Tested rather than left to the division: a rate of -0.0 passes the checks, and 1 / -0.0 is -inf.
  return annual_exceedance_rate_ == 0.0 ? std::numeric_limits<double>::infinity() : 1.0 / annual_exceedance_rate_;
}

HazardCurve::HazardCurve(std::vector<double> intensity_levels, std::vector<double> annual_exceedance_rates,
                         std::string intensity_measure, std::string unit)
    : intensity_levels_(std::move(intensity_levels)),
      annual_exceedance_rates_(std::move(annual_exceedance_rates)),
      intensity_measure_(std::move(intensity_measure)),
      unit_(std::move(unit)) {
  // The checks read the members because the parameters have already been moved from.
  const auto& levels = intensity_levels_;
  const auto& rates = annual_exceedance_rates_;
  if (levels.size() != rates.size()) throw ValidationError("Intensity levels and rates must have equal length.");
  if (levels.size() < 2) throw ValidationError("A hazard curve requires at least two points.");
  // Finiteness is tested before order: comparisons with NaN are false, so the adjacent_find tests
  // below would let a NaN through.
  if (!std::ranges::all_of(levels, positive_finite)) {
    throw ValidationError("Intensity levels must be finite and greater than zero.");
  }
  if (!std::ranges::all_of(rates, non_negative_finite)) {
    throw ValidationError("Annual rates must be finite and non-negative.");
  }
  // Finds a pair whose left level is at or above its right one, so a repeated level such as 0.1,
  // 0.1 is refused too.
  if (std::ranges::adjacent_find(levels, std::greater_equal<>()) != levels.end()) {
    throw ValidationError("Intensity levels must be strictly increasing.");
  }
  // Only a rise is refused: 0.01, 0.002, 0.002, 0 passes, with its plateau and its zero tail.
  if (std::ranges::adjacent_find(rates, std::less<>()) != rates.end()) {
    throw ValidationError("Annual rates must be non-increasing.");
  }
  if (is_blank(intensity_measure_)) throw ValidationError("Intensity measure must not be empty.");
  if (is_blank(unit_)) throw ValidationError("Intensity unit must not be empty.");
}

std::vector<HazardCurvePoint> HazardCurve::points() const {
  std::vector<HazardCurvePoint> points;
  points.reserve(intensity_levels_.size());
  for (std::size_t i = 0; i < intensity_levels_.size(); ++i) {
    points.emplace_back(intensity_levels_[i], annual_exceedance_rates_[i]);
  }
  return points;
}

// In level order, so the periods never decrease; levels with a zero rate give infinity at the end.
std::vector<double> HazardCurve::return_periods_years() const {
  std::vector<double> periods;
  periods.reserve(intensity_levels_.size());
  for (const auto& point : points()) periods.push_back(point.return_period_years());
  return periods;
}

std::vector<double> HazardCurve::probabilities(double years) const {
  std::vector<double> probabilities;
  probabilities.reserve(annual_exceedance_rates_.size());
  for (const double rate : annual_exceedance_rates_) probabilities.push_back(probability_of_exceedance(rate, years));
  return probabilities;
}

double HazardCurve::annual_rate_at(double intensity_level) const {
  require_intensity_level(intensity_level);
  return loglog_interpolate(intensity_level, intensity_levels_, annual_exceedance_rates_, "Intensity level");
}

double HazardCurve::intensity_at_annual_rate(double annual_rate) const {
  if (!positive_finite(annual_rate)) throw ValidationError("Annual rate must be finite and greater than zero.");
  // Rates never increase along the levels, so the positive ones come first. Taken from the top
  // level down, they ascend, as interpolation needs its abscissae; a plateau then meets its
  // highest level first, and that is the level an exact match returns.
  std::vector<double> rates;
  std::vector<double> levels;
  // The test compares before it decrements, so the unsigned index handles 0 and stops without
  // wrapping.
  for (std::size_t i = intensity_levels_.size(); i-- > 0;) {
    // Zero rates are dropped because they have no logarithm. Levels 0.1, 0.2, 0.4, 0.8 with rates
    // 0.01, 0.002, 0.002, 0 become rates 0.002, 0.002, 0.01 with levels 0.4, 0.2, 0.1.
    if (annual_exceedance_rates_[i] > 0.0) {
      rates.push_back(annual_exceedance_rates_[i]);
      levels.push_back(intensity_levels_[i]);
    }
  }
  if (rates.empty()) {
    throw ValidationError(
        fmt::format("Zero hazard: the {} hazard curve is 0 at every level, so no level has the "
                    "annual rate {} (return period {} years).",
                    intensity_measure_, format_general(annual_rate), format_general(1.0 / annual_rate)));
  }
  // Counts entries, not distinct rates: two levels that share one positive rate pass, and the
  // range check below then admits that rate alone.
  if (rates.size() < 2) {
    throw ValidationError(
        fmt::format("At least two positive annual rates are required for interpolation: the {} "
                    "hazard curve has one, {} at {} {}.",
                    intensity_measure_, format_general(rates.front()), format_general(levels.front()), unit_));
  }
  // The rates ascend, so front and back are the bounds, both included. Nothing is extrapolated: a
  // rate below the smallest positive one is refused even when the curve falls to 0 at the next
  // level.
  if (!(annual_rate >= rates.front() && annual_rate <= rates.back())) {
    throw ValidationError(
        fmt::format("Annual rate is outside the calculated hazard-curve range: {} at return period {} "
                    "years (annual rate {}); the curve's annual rates run from {} to {}.",
                    intensity_measure_, format_general(1.0 / annual_rate), format_general(annual_rate),
                    format_general(rates.front()), format_general(rates.back())));
  }
  return loglog_interpolate(annual_rate, rates, levels, "Annual rate");
}

double HazardCurve::intensity_at_probability(double probability, double years) const {
  return intensity_at_annual_rate(annual_rate_from_probability(probability, years));
}

// Points keep the order of the request. One period whose rate lies outside the curve's range fails
// the whole call, so no partial curve is returned.
ReturnPeriodAccelerationCurve HazardCurve::return_period_acceleration(const std::vector<double>& periods_years) const {
  validate_return_period_request(periods_years);
  std::vector<ReturnPeriodAccelerationPoint> points;
  points.reserve(periods_years.size());
  for (const double period : periods_years) {
    const double rate = 1.0 / period;
    points.emplace_back(period, rate, intensity_at_annual_rate(rate));
  }
  return ReturnPeriodAccelerationCurve(std::move(points), intensity_measure_, unit_);
}

}  // namespace velmora
