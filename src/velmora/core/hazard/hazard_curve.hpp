#pragma once

#include <string>
#include <vector>

namespace velmora {

// Annual exceedance rates of a list of ground-motion levels at one site. Immutable; validated.
class HazardCurve {
 public:
  HazardCurve(std::vector<double> intensity_levels, std::vector<double> annual_exceedance_rates,
              std::string intensity_measure = "PGA", std::string unit = "g");

  const std::vector<double>& intensity_levels() const noexcept { return intensity_levels_; }
  const std::vector<double>& annual_exceedance_rates() const noexcept { return annual_exceedance_rates_; }
  const std::string& intensity_measure() const noexcept { return intensity_measure_; }
  const std::string& unit() const noexcept { return unit_; }

 private:
  std::vector<double> intensity_levels_;
  std::vector<double> annual_exceedance_rates_;
  std::string intensity_measure_;
  std::string unit_;
};

}  // namespace velmora
