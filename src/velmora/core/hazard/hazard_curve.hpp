#pragma once

#include <string>
#include <vector>

#include "velmora/core/hazard/return_period.hpp"

namespace velmora {

// One ordinate of a hazard curve. Immutable; validated.
class HazardCurvePoint {
 public:
  HazardCurvePoint(double intensity_level, double annual_exceedance_rate);

  double intensity_level() const noexcept { return intensity_level_; }
  double annual_exceedance_rate() const noexcept { return annual_exceedance_rate_; }
  // 1 / rate; infinite when the rate is exactly zero.
  double return_period_years() const noexcept;

 private:
  double intensity_level_;
  double annual_exceedance_rate_;
};

// Annual exceedance rates of a list of ground-motion levels at one site. Immutable; validated.
class HazardCurve {
 public:
  HazardCurve(std::vector<double> intensity_levels, std::vector<double> annual_exceedance_rates,
              std::string intensity_measure = "PGA", std::string unit = "g");

  const std::vector<double>& intensity_levels() const noexcept { return intensity_levels_; }
  const std::vector<double>& annual_exceedance_rates() const noexcept { return annual_exceedance_rates_; }
  const std::string& intensity_measure() const noexcept { return intensity_measure_; }
  const std::string& unit() const noexcept { return unit_; }

  // Queries. None extrapolates beyond the calculated levels; between two levels the curve is a
  // straight line on log-log axes.

  std::vector<HazardCurvePoint> points() const;
  // Infinite where the rate is zero.
  std::vector<double> return_periods_years() const;
  // Probability of at least one exceedance in `years`, per level.
  std::vector<double> probabilities(double years) const;

  // The annual rate at `intensity_level`; a calculated level gives its stored rate exactly.
  double annual_rate_at(double intensity_level) const;
  // The level at which the curve reaches `annual_rate`, read from the levels with a positive rate.
  // Where several levels share exactly that rate, the highest of them. A curve that is 0 at every
  // level fails with "Zero hazard: the {measure} hazard curve is 0 at every level, so no level has
  // the annual rate {rate} (return period {T} years)."; one with a single positive rate with "At
  // least two positive annual rates are required for interpolation: the {measure} hazard curve has
  // one, {rate} at {level} {unit}."; a rate outside the positive rates with "Annual rate is outside
  // the calculated hazard-curve range: {measure} at return period {T} years (annual rate {rate});
  // the curve's annual rates run from {lowest} to {highest}." (numbers in six-digit general form).
  double intensity_at_annual_rate(double annual_rate) const;
  // The level at the annual rate whose probability of exceedance in `years` is `probability`.
  double intensity_at_probability(double probability, double years) const;

  // The acceleration at each return period (strictly increasing, in years). A period outside the
  // curve's range fails the whole request.
  ReturnPeriodAccelerationCurve return_period_acceleration(const std::vector<double>& periods_years) const;

 private:
  std::vector<double> intensity_levels_;
  std::vector<double> annual_exceedance_rates_;
  std::string intensity_measure_;
  std::string unit_;
};

}  // namespace velmora
