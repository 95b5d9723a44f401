/*
 * Holds the table of accelerations by return period and checks the period lists used to request
 * one. Each point validates itself on construction, so the curve's constructor only has to check
 * what concerns the list as a whole: that it is not empty, its order and its labels. Column
 * extraction feeds both the order check and the public accessors, and the CSV text is built in
 * memory before it goes to disk. Every broken rule raises a ValidationError.
 */
#include "velmora/core/hazard/return_period.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "velmora/core/atomic_file.hpp"
#include "velmora/core/csv.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/numeric.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

// Equal neighbours are refused too: 100, 475, 475 fails at the second pair. A NaN compares false
// with everything and would slip through, so callers must have ruled it out first.
void require_strictly_increasing(std::span<const double> periods_years) {
  if (std::ranges::adjacent_find(periods_years, std::greater_equal<>()) != periods_years.end()) {
    throw ValidationError("Return periods must be strictly increasing.");
  }
}

// The rate matches the period when it lies within a relative 1e-12 of 1/T. A period so small that
// 1/T overflows has no finite reciprocal, and no finite rate can match it.
bool is_reciprocal(double rate, double period_years) {
  const double reciprocal = 1.0 / period_years;
  // Without the finite check an infinite reciprocal would make the tolerance infinite as well, and
  // any rate would match. For T = 475 the reciprocal is about 0.00210526, so a rate rounded to
  // 0.0021 is refused.
  return std::isfinite(reciprocal) &&
         std::abs(rate - reciprocal) <= 1e-12 * std::max(std::abs(rate), std::abs(reciprocal));
}

// The field is a pointer to an accessor, which std::invoke calls on each point, so values keep the
// point order.
template <typename Field>
std::vector<double> column(const std::vector<ReturnPeriodAccelerationPoint>& points, Field field) {
  std::vector<double> values;
  values.reserve(points.size());
  for (const auto& point : points) values.push_back(std::invoke(field, point));
  return values;
}

}  // namespace

ReturnPeriodAccelerationPoint::ReturnPeriodAccelerationPoint(double return_period_years, double annual_exceedance_rate,
                                                             double acceleration)
    : return_period_years_(return_period_years),
      annual_exceedance_rate_(annual_exceedance_rate),
      acceleration_(acceleration) {
  if (!positive_finite(return_period_years))
    throw ValidationError("Return period must be finite and greater than zero.");
  if (!positive_finite(annual_exceedance_rate)) {
    throw ValidationError("Annual exceedance rate must be finite and greater than zero.");
  }
  if (!positive_finite(acceleration)) throw ValidationError("Acceleration must be finite and greater than zero.");
  // Runs last, when the period is known to be positive and the division cannot be by zero.
  if (!is_reciprocal(annual_exceedance_rate, return_period_years)) {
    throw ValidationError("Annual exceedance rate must equal the reciprocal of return period.");
  }
}

ReturnPeriodAccelerationCurve::ReturnPeriodAccelerationCurve(std::vector<ReturnPeriodAccelerationPoint> points,
                                                             std::string intensity_measure, std::string unit)
    : points_(std::move(points)), intensity_measure_(std::move(intensity_measure)), unit_(std::move(unit)) {
  if (points_.empty()) throw ValidationError("At least one return-period point is required.");
  // Reads the member, since the parameter has already been moved from.
  require_strictly_increasing(return_periods_years());
  if (is_blank(intensity_measure_)) throw ValidationError("Intensity measure must not be empty.");
  if (is_blank(unit_)) throw ValidationError("Intensity unit must not be empty.");
}

std::vector<double> ReturnPeriodAccelerationCurve::return_periods_years() const {
  return column(points_, &ReturnPeriodAccelerationPoint::return_period_years);
}

std::vector<double> ReturnPeriodAccelerationCurve::annual_exceedance_rates() const {
  return column(points_, &ReturnPeriodAccelerationPoint::annual_exceedance_rate);
}

std::vector<double> ReturnPeriodAccelerationCurve::accelerations() const {
  return column(points_, &ReturnPeriodAccelerationPoint::acceleration);
}

std::string ReturnPeriodAccelerationCurve::csv_text() const {
  CsvWriter csv(LineEnding::LF);
  csv.write_row({"return_period_years", "annual_exceedance_rate", "acceleration_" + unit_});
  for (const auto& point : points_) {
    // Seventeen significant digits let a reader recover each double exactly.
    csv.write_row({format_general(point.return_period_years(), 17), format_general(point.annual_exceedance_rate(), 17),
                   format_general(point.acceleration(), 17)});
  }
  return csv.text();
}

std::filesystem::path ReturnPeriodAccelerationCurve::to_csv(const std::filesystem::path& path) const {
  const std::string text = csv_text();
  // A bare file name such as curve.csv has no parent, so there is no folder to create.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  write_file_atomically(path, text);
  return path;
}

void validate_return_period_request(std::span<const double> periods_years) {
  if (periods_years.empty()) throw ValidationError("At least one return period is required.");
  // Must precede the order check, which would accept 100, NaN, 50.
  if (!std::ranges::all_of(periods_years, positive_finite)) {
    throw ValidationError("Return periods must be finite and greater than zero.");
  }
  require_strictly_increasing(periods_years);
}

}  // namespace velmora
