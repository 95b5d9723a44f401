#pragma once

#include <optional>
#include <string>
#include <variant>

#include "velmora/core/geometry/distance_measures.hpp"

namespace velmora {

// A distance measure given either as the enumerator or as its text value ("Rrup"); text is
// converted on construction and an unknown text is refused.
using DistanceMeasureValue = std::variant<DistanceMeasureType, std::string>;

// The enumerator a distance-measure value stands for. An unknown text, or an enumerator value
// outside the enumeration, raises ValidationError "Unsupported GMPE distance measure.".
DistanceMeasureType to_distance_measure_type(const DistanceMeasureValue& measure);

// One earthquake-site pair as a model reads it. Immutable; validated on construction.
class GmpeInput {
 public:
  struct Fields {
    double magnitude = 0.0;
    double distance_km = 0.0;
    double vs30_m_s = 0.0;
    std::optional<DistanceMeasures> distances;
    std::optional<DistanceMeasureValue> distance_measure;
    std::optional<double> rake_degrees;
    std::optional<double> dip_degrees;
    std::optional<double> ztor_km;
    std::optional<double> width_km;
    std::optional<double> z1pt0_m;
    std::optional<double> z2pt5_km;
    std::optional<bool> vs30_measured;
    std::optional<double> hypocentral_depth_km;
    bool backarc = false;
  };

  explicit GmpeInput(const Fields& fields);

  double magnitude() const noexcept { return magnitude_; }
  double distance_km() const noexcept { return distance_km_; }
  double vs30_m_s() const noexcept { return vs30_m_s_; }
  const std::optional<DistanceMeasures>& distances() const noexcept { return distances_; }
  std::optional<DistanceMeasureType> distance_measure() const noexcept { return distance_measure_; }
  std::optional<double> rake_degrees() const noexcept { return rake_degrees_; }
  std::optional<double> dip_degrees() const noexcept { return dip_degrees_; }
  std::optional<double> ztor_km() const noexcept { return ztor_km_; }
  std::optional<double> width_km() const noexcept { return width_km_; }
  std::optional<double> z1pt0_m() const noexcept { return z1pt0_m_; }
  std::optional<double> z2pt5_km() const noexcept { return z2pt5_km_; }
  std::optional<bool> vs30_measured() const noexcept { return vs30_measured_; }
  std::optional<double> hypocentral_depth_km() const noexcept { return hypocentral_depth_km_; }
  bool backarc() const noexcept { return backarc_; }

 private:
  double magnitude_;
  double distance_km_;
  double vs30_m_s_;
  std::optional<DistanceMeasures> distances_;
  std::optional<DistanceMeasureType> distance_measure_;
  std::optional<double> rake_degrees_;
  std::optional<double> dip_degrees_;
  std::optional<double> ztor_km_;
  std::optional<double> width_km_;
  std::optional<double> z1pt0_m_;
  std::optional<double> z2pt5_km_;
  std::optional<bool> vs30_measured_;
  std::optional<double> hypocentral_depth_km_;
  bool backarc_;
};

}  // namespace velmora
