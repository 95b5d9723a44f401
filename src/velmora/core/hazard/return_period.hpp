#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// One return period with the annual rate that belongs to it and the acceleration a hazard curve
// reaches at that rate. Immutable; validated.
class ReturnPeriodAccelerationPoint {
 public:
  ReturnPeriodAccelerationPoint(double return_period_years, double annual_exceedance_rate, double acceleration);

  double return_period_years() const noexcept { return return_period_years_; }
  double annual_exceedance_rate() const noexcept { return annual_exceedance_rate_; }
  double acceleration() const noexcept { return acceleration_; }

 private:
  double return_period_years_;
  double annual_exceedance_rate_;
  double acceleration_;
};

// The return-period table of one hazard curve, in increasing return period. Immutable; validated.
class ReturnPeriodAccelerationCurve {
 public:
  explicit ReturnPeriodAccelerationCurve(std::vector<ReturnPeriodAccelerationPoint> points,
                                         std::string intensity_measure = "PGA", std::string unit = "g");

  const std::vector<ReturnPeriodAccelerationPoint>& points() const noexcept { return points_; }
  const std::string& intensity_measure() const noexcept { return intensity_measure_; }
  const std::string& unit() const noexcept { return unit_; }

  // The columns of the table, in point order.
  std::vector<double> return_periods_years() const;
  std::vector<double> annual_exceedance_rates() const;
  std::vector<double> accelerations() const;

  // The table as CSV text: LF line endings, numbers as "%.17g", header
  // return_period_years,annual_exceedance_rate,acceleration_{unit}.
  std::string csv_text() const;

  // Writes csv_text(), creating missing parent folders. The file is replaced atomically, so a failure leaves no partial
  // file; file-system failures reach the caller as std::filesystem::filesystem_error. Returns `path`.
  std::filesystem::path to_csv(const std::filesystem::path& path) const;

 private:
  std::vector<ReturnPeriodAccelerationPoint> points_;
  std::string intensity_measure_;
  std::string unit_;
};

// Checks a list of requested return periods: at least one, each finite and > 0, strictly
// increasing, in that order.
void validate_return_period_request(std::span<const double> periods_years);

}  // namespace velmora
