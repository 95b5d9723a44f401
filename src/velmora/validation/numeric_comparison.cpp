/*
 * Judges computed numbers against references along two separate paths. The golden path folds two
 * sequences into a mean and a maximum relative difference in a single pass. The cross-validation
 * path sends both metrics through one shared routine, which checks the request, keeps both errors
 * of each point and lets the metric choose only which one is held against the tolerance. Verdicts
 * are then worked out on request, a result asking its series and a series asking its points.
 */
#include "velmora/validation/numeric_comparison.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

// Divisor of a relative error: a reference of zero compares by its absolute error, scaled up.
constexpr double RELATIVE_ERROR_FLOOR = 1e-300;

// Called by compare_series ahead of its other checks, so that a bad name is reported first, and
// again by the ComparisonSeries constructor, which can be reached without compare_series.
void check_series_identity(std::string_view name, std::string_view metric) {
  if (is_blank(name)) throw ValidationError("Comparison series name must not be empty.");
  if (metric != RELATIVE_METRIC && metric != ABSOLUTE_METRIC) {
    throw ValidationError("Comparison metric must be relative or absolute.");
  }
}

bool finite_and_non_negative(double value) { return std::isfinite(value) && value >= 0.0; }

bool all_finite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// The member pointer picks which of the two stored errors is scanned.
double largest_error(const std::vector<ComparisonPoint>& points, double ComparisonPoint::*error) {
  double largest = 0.0;
  for (const ComparisonPoint& point : points) largest = std::max(largest, point.*error);
  return largest;
}

ComparisonSeries compare_series(const ComparisonRequest& request, std::string_view metric) {
  check_series_identity(request.name, metric);
  if (!finite_and_non_negative(request.tolerance)) {
    throw ValidationError("Comparison tolerance must be finite and non-negative.");
  }
  const std::size_t count = request.labels.size();
  if (count == 0 || request.velmora_values.size() != count || request.reference_values.size() != count) {
    throw ValidationError("Comparison labels and value series must have the same non-zero length.");
  }
  // Has to come before the loop: two equal infinities would subtract to NaN, and a NaN error fails
  // the <= test, so bad data would look like a mismatch.
  if (!all_finite(request.velmora_values) || !all_finite(request.reference_values)) {
    throw ValidationError("Comparison values must be finite.");
  }
  const bool relative = metric == RELATIVE_METRIC;
  std::vector<ComparisonPoint> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double velmora_value = request.velmora_values[i];
    const double reference_value = request.reference_values[i];
    const double absolute_error = std::fabs(velmora_value - reference_value);
    // With a reference of 0.0, an absolute error of 1e-12 becomes 1e-12 / 1e-300 = 1e288 and fails
    // at ordinary tolerances, while two zeros give 0 and pass.
    const double relative_error = absolute_error / std::max(std::fabs(reference_value), RELATIVE_ERROR_FLOOR);
    points.push_back({
        .label = request.labels[i],
        .velmora_value = velmora_value,
        .reference_value = reference_value,
        .absolute_error = absolute_error,
        .relative_error = relative_error,
        .passed = (relative ? relative_error : absolute_error) <= request.tolerance,
    });
  }
  // The request holds only views, so the name, metric and labels are copied into strings that the
  // series owns.
  return ComparisonSeries(std::string(request.name), std::string(metric), std::move(points));
}

}  // namespace

GoldenComparison compare_numeric_sequences(std::span<const double> actual, std::span<const double> expected,
                                           const GoldenComparisonOptions& options) {
  // The check for emptiness also keeps the division by the count below from being 0 / 0.
  if (actual.empty() || actual.size() != expected.size()) {
    throw std::invalid_argument("Golden-reference sequences must be non-empty and have equal length.");
  }
  ExactSum total;
  double maximum = 0.0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (!std::isfinite(actual[i]) || !std::isfinite(expected[i])) {
      throw std::invalid_argument("Golden-reference comparison requires finite values.");
    }
    const double difference =
        std::fabs(actual[i] - expected[i]) / std::max(std::fabs(expected[i]), options.absolute_floor);
    total.add(difference);
    maximum = std::max(maximum, difference);
  }
  const double mean = total.value() / static_cast<double>(actual.size());
  // Both limits are needed: one pair of 1.02 against 1.0 among 100 otherwise equal pairs has a
  // mean of 0.0002, within the default 0.002, but its maximum of 0.02 exceeds 0.01.
  return {.mean_relative_difference = mean,
          .maximum_relative_difference = maximum,
          .passed = mean <= options.mean_tolerance && maximum <= options.maximum_tolerance};
}

CrossValidationTolerance::CrossValidationTolerance(Fields fields) : fields_(fields) {
  for (double tolerance : {fields.magnitude_rate_relative, fields.distance_relative, fields.hazard_rate_relative,
                           fields.probability_absolute}) {
    if (!finite_and_non_negative(tolerance)) {
      throw ValidationError("Cross-validation tolerances must be finite and non-negative.");
    }
  }
}

ComparisonSeries::ComparisonSeries(std::string name, std::string metric, std::vector<ComparisonPoint> points)
    : name_(std::move(name)), metric_(std::move(metric)), points_(std::move(points)) {
  // Checks the members, because the parameters have already been moved from.
  check_series_identity(name_, metric_);
}

bool ComparisonSeries::passed() const noexcept {
  return std::all_of(points_.begin(), points_.end(), [](const ComparisonPoint& point) { return point.passed; });
}

double ComparisonSeries::maximum_absolute_error() const noexcept {
  return largest_error(points_, &ComparisonPoint::absolute_error);
}

double ComparisonSeries::maximum_relative_error() const noexcept {
  return largest_error(points_, &ComparisonPoint::relative_error);
}

bool OpenQuakeCrossValidationResult::passed() const noexcept {
  // Without the emptiness test, all_of would return true for a result that holds no series.
  return !series_.empty() &&
         std::all_of(series_.begin(), series_.end(), [](const ComparisonSeries& series) { return series.passed(); });
}

ComparisonSeries compare_relative(const ComparisonRequest& request) { return compare_series(request, RELATIVE_METRIC); }

ComparisonSeries compare_absolute(const ComparisonRequest& request) { return compare_series(request, ABSOLUTE_METRIC); }

}  // namespace velmora
