#pragma once

#include <compare>
#include <string_view>
#include <vector>

#include "velmora/gmpe/gmpe_input.hpp"

namespace velmora {

enum class IntensityMeasureType { PGA, SA };

// "PGA", "SA".
std::string_view to_text(IntensityMeasureType measure) noexcept;

// One 5 %-damped (by default) spectral-acceleration ordinate, ordered by (period, damping).
class SpectralAcceleration {
 public:
  explicit SpectralAcceleration(double period_s, double damping_ratio = 0.05);

  double period_s() const noexcept { return period_s_; }
  double damping_ratio() const noexcept { return damping_ratio_; }

  friend auto operator<=>(const SpectralAcceleration&, const SpectralAcceleration&) = default;

 private:
  double period_s_;
  double damping_ratio_;
};

// What one model declares it can compute, and the distance measure it reads.
class GmpeCapabilities {
 public:
  explicit GmpeCapabilities(bool supports_pga, std::vector<SpectralAcceleration> spectral_accelerations = {},
                            const DistanceMeasureValue& distance_measure = DistanceMeasureType::HYPOCENTRAL);

  bool supports_pga() const noexcept { return supports_pga_; }
  const std::vector<SpectralAcceleration>& spectral_accelerations() const noexcept { return spectral_accelerations_; }
  DistanceMeasureType distance_measure() const noexcept { return distance_measure_; }
  bool supports_sa() const noexcept { return !spectral_accelerations_.empty(); }
  std::vector<double> supported_sa_periods_s() const;

  // Throw UnsupportedIntensityMeasureError (or ValidationError for a bad request) when the model
  // does not declare the measure. SA periods match within an absolute tolerance, never interpolated.
  void require_pga() const;
  void require_sa(double period_s, double absolute_tolerance = 1e-12) const;

 private:
  bool supports_pga_;
  std::vector<SpectralAcceleration> spectral_accelerations_;
  DistanceMeasureType distance_measure_;
};

}  // namespace velmora
