#pragma once

// Two guards on the numbers Velmora produces: a golden-reference comparison of a computed sequence
// with a stored one (mean and maximum relative difference), and cross-validation series that line
// up Velmora's values with an independent engine's, point by point, at a per-series tolerance.
// A failed comparison is never an error: it is reported through `passed`.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// How far a computed sequence has moved from its reference.
struct GoldenComparison {
  double mean_relative_difference;
  double maximum_relative_difference;
  bool passed;
};

struct GoldenComparisonOptions {
  double mean_tolerance = 0.002;
  double maximum_tolerance = 0.01;
  // Smallest divisor of a relative difference, so that a reference value of zero stays comparable.
  double absolute_floor = 1e-15;
};

// Relative differences |actual - expected| / max(|expected|, floor), pair by pair; the mean is the
// exactly rounded sum of them divided by their count. Passes when the mean and the maximum are at
// most their tolerances (inclusive). Throws std::invalid_argument (not ValidationError) when the
// sequences are empty or of different lengths, or hold a non-finite value.
GoldenComparison compare_numeric_sequences(std::span<const double> actual, std::span<const double> expected,
                                           const GoldenComparisonOptions& options = {});

// The default tolerances of a cross-validation; each must be finite and non-negative.
class CrossValidationTolerance {
 public:
  struct Fields {
    double magnitude_rate_relative = 1e-12;
    double distance_relative = 1e-08;
    double hazard_rate_relative = 1e-06;
    double probability_absolute = 1e-08;
  };

  CrossValidationTolerance() : CrossValidationTolerance(Fields{}) {}
  explicit CrossValidationTolerance(Fields fields);

  double magnitude_rate_relative() const noexcept { return fields_.magnitude_rate_relative; }
  double distance_relative() const noexcept { return fields_.distance_relative; }
  double hazard_rate_relative() const noexcept { return fields_.hazard_rate_relative; }
  double probability_absolute() const noexcept { return fields_.probability_absolute; }

 private:
  Fields fields_;
};

// One compared value. Both errors are kept whatever the series' metric.
struct ComparisonPoint {
  std::string label;
  double velmora_value;
  double reference_value;
  double absolute_error;
  double relative_error;
  bool passed;
};

inline constexpr std::string_view RELATIVE_METRIC = "relative";
inline constexpr std::string_view ABSOLUTE_METRIC = "absolute";

// A named series of compared points with the metric ("relative" or "absolute") they were judged by.
class ComparisonSeries {
 public:
  // Throws ValidationError for a blank name or an unknown metric.
  ComparisonSeries(std::string name, std::string metric, std::vector<ComparisonPoint> points);

  const std::string& name() const noexcept { return name_; }
  const std::string& metric() const noexcept { return metric_; }
  const std::vector<ComparisonPoint>& points() const noexcept { return points_; }

  // Every point passed (true for a series without points).
  bool passed() const noexcept;
  // The largest error of each kind over the points; 0.0 without points.
  double maximum_absolute_error() const noexcept;
  double maximum_relative_error() const noexcept;

 private:
  std::string name_;
  std::string metric_;
  std::vector<ComparisonPoint> points_;
};

// The series of one benchmark case compared with the external engine.
class OpenQuakeCrossValidationResult {
 public:
  OpenQuakeCrossValidationResult(std::string case_id, std::vector<ComparisonSeries> series)
      : case_id_(std::move(case_id)), series_(std::move(series)) {}

  const std::string& case_id() const noexcept { return case_id_; }
  const std::vector<ComparisonSeries>& series() const noexcept { return series_; }

  // At least one series, and every series passed: a case that compared nothing has not passed.
  bool passed() const noexcept;

 private:
  std::string case_id_;
  std::vector<ComparisonSeries> series_;
};

struct ComparisonRequest {
  std::string_view name;
  std::span<const std::string> labels;
  std::span<const double> velmora_values;
  std::span<const double> reference_values;
  double tolerance;
};

// Compares point by point: absolute error |velmora - reference|, relative error the absolute error
// over max(|reference|, 1e-300); a point passes when its error of the series' metric is at most the
// tolerance. Throws ValidationError, in this order, for a blank name, a tolerance that is not finite
// and non-negative, sequences of different or zero length, and a non-finite value.
ComparisonSeries compare_relative(const ComparisonRequest& request);
ComparisonSeries compare_absolute(const ComparisonRequest& request);

}  // namespace velmora
