#pragma once

#include <optional>
#include <string_view>

#include "velmora/core/geometry/geo_point.hpp"

namespace velmora {

enum class DistanceMeasureType { EPICENTRAL, HYPOCENTRAL, JOYNER_BOORE, RUPTURE, RX };

// "Repi", "Rhypo", "Rjb", "Rrup", "Rx".
std::string_view to_text(DistanceMeasureType measure) noexcept;
// Exact, case-sensitive match of the text value; other texts are no member.
std::optional<DistanceMeasureType> distance_measure_from_text(std::string_view text) noexcept;

// The distances between a site and one event, km.
class DistanceMeasures {
 public:
  DistanceMeasures(double epicentral_km, double hypocentral_km, double joyner_boore_km,
                   std::optional<double> rupture_km = std::nullopt, std::optional<double> rx_km = std::nullopt,
                   std::optional<double> ry0_km = std::nullopt);

  double epicentral_km() const noexcept { return epicentral_km_; }
  double hypocentral_km() const noexcept { return hypocentral_km_; }
  double joyner_boore_km() const noexcept { return joyner_boore_km_; }
  double rupture_km() const noexcept { return rupture_km_; }
  std::optional<double> rx_km() const noexcept { return rx_km_; }
  std::optional<double> ry0_km() const noexcept { return ry0_km_; }

  // The distance of one measure; Rx without a value fails.
  double value_for(DistanceMeasureType measure) const;

 private:
  double epicentral_km_;
  double hypocentral_km_;
  double joyner_boore_km_;
  double rupture_km_;
  std::optional<double> rx_km_;
  std::optional<double> ry0_km_;
};

// Distances of an event without a finite rupture: Rjb is the epicentral and Rrup the hypocentral
// distance; Rx and Ry0 are absent.
DistanceMeasures point_event_distance_measures(const GeoPoint& site, const GeoPoint& hypocenter) noexcept;
DistanceMeasures point_event_distance_measures(const GreatCircleOrigin& site, const GeoPoint& hypocenter) noexcept;

}  // namespace velmora
