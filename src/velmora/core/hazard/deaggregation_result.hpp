#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One magnitude-distance bin of a deaggregation with the annual rate it contributes and its share
// of the total. Immutable; validated.
class DeaggregationCell {
 public:
  DeaggregationCell(double magnitude_min, double magnitude_max, double distance_min_km, double distance_max_km,
                    double annual_exceedance_rate, double fraction);

  double magnitude_min() const noexcept { return magnitude_min_; }
  double magnitude_max() const noexcept { return magnitude_max_; }
  double distance_min_km() const noexcept { return distance_min_km_; }
  double distance_max_km() const noexcept { return distance_max_km_; }
  double annual_exceedance_rate() const noexcept { return annual_exceedance_rate_; }
  double fraction() const noexcept { return fraction_; }

 private:
  double magnitude_min_;
  double magnitude_max_;
  double distance_min_km_;
  double distance_max_km_;
  double annual_exceedance_rate_;
  double fraction_;
};

// One magnitude-distance-epsilon bin. The outer epsilon edges may be infinite. Immutable; validated.
class EpsilonDeaggregationCell {
 public:
  EpsilonDeaggregationCell(double magnitude_min, double magnitude_max, double distance_min_km, double distance_max_km,
                           double epsilon_min, double epsilon_max, double annual_exceedance_rate, double fraction);

  double magnitude_min() const noexcept { return magnitude_min_; }
  double magnitude_max() const noexcept { return magnitude_max_; }
  double distance_min_km() const noexcept { return distance_min_km_; }
  double distance_max_km() const noexcept { return distance_max_km_; }
  double epsilon_min() const noexcept { return epsilon_min_; }
  double epsilon_max() const noexcept { return epsilon_max_; }
  double annual_exceedance_rate() const noexcept { return annual_exceedance_rate_; }
  double fraction() const noexcept { return fraction_; }

 private:
  double magnitude_min_;
  double magnitude_max_;
  double distance_min_km_;
  double distance_max_km_;
  double epsilon_min_;
  double epsilon_max_;
  double annual_exceedance_rate_;
  double fraction_;
};

// The annual rate of exceeding one level at a site, split over the non-empty bins. The cell rates
// add up to the total and the fractions to one, within rounding (Neumaier sums in cell order:
// rates within a relative 1e-10 or an absolute 1e-15, fractions within a relative 1e-10 or an
// absolute 1e-12). The bins cover only the events within their magnitude and distance edges: the
// rate of the other events (finite, 0 or more) is kept beside them, never spread over the bins.
// Immutable; validated.
template <typename Cell>
class BasicHazardDeaggregation {
 public:
  BasicHazardDeaggregation(double intensity_level, std::string intensity_measure, std::string unit,
                           std::optional<double> period_s, double total_annual_exceedance_rate, std::vector<Cell> cells,
                           double outside_bins_annual_exceedance_rate = 0.0);

  double intensity_level() const noexcept { return intensity_level_; }
  const std::string& intensity_measure() const noexcept { return intensity_measure_; }
  const std::string& unit() const noexcept { return unit_; }
  std::optional<double> period_s() const noexcept { return period_s_; }
  double total_annual_exceedance_rate() const noexcept { return total_annual_exceedance_rate_; }
  const std::vector<Cell>& cells() const noexcept { return cells_; }
  // The annual rate of exceeding the level from events outside every bin.
  double outside_bins_annual_exceedance_rate() const noexcept { return outside_bins_annual_exceedance_rate_; }
  // Their share of the level's whole rate: outside / (total + outside).
  double outside_bins_fraction() const noexcept {
    return outside_bins_annual_exceedance_rate_ /
           (total_annual_exceedance_rate_ + outside_bins_annual_exceedance_rate_);
  }

 private:
  double intensity_level_;
  std::string intensity_measure_;
  std::string unit_;
  std::optional<double> period_s_;
  double total_annual_exceedance_rate_;
  std::vector<Cell> cells_;
  double outside_bins_annual_exceedance_rate_;
};

using HazardDeaggregation = BasicHazardDeaggregation<DeaggregationCell>;
using EpsilonHazardDeaggregation = BasicHazardDeaggregation<EpsilonDeaggregationCell>;

extern template class BasicHazardDeaggregation<DeaggregationCell>;
extern template class BasicHazardDeaggregation<EpsilonDeaggregationCell>;

}  // namespace velmora
