/*
 * Turns between measure names and enum values, and builds the checked set of distances that one
 * site-event pair is described by. For a point event the path runs from a surface distance and two
 * depths to the DistanceMeasures constructor, which rejects inconsistent numbers. value_for then
 * picks one distance out of the finished set.
 */
#include "velmora/core/geometry/distance_measures.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

// Text values in the declaration order of DistanceMeasureType.
constexpr std::array<std::string_view, 5> MEASURE_TEXTS{"Repi", "Rhypo", "Rjb", "Rrup", "Rx"};

// Rhypo and Repi may come from different formulas, whose rounding can leave Rhypo a hair below Repi.
constexpr double HYPOCENTRAL_SLACK_KM = 1e-12;

// The finiteness test is what stops positive infinity, which would pass the sign test; NaN fails
// both.
bool finite_non_negative(double value) { return std::isfinite(value) && value >= 0.0; }

}  // namespace

std::string_view to_text(DistanceMeasureType measure) noexcept {
  // The enum value is used directly as an index, so a new measure needs its text at the same
  // position in the array.
  return MEASURE_TEXTS[static_cast<std::size_t>(measure)];
}

std::optional<DistanceMeasureType> distance_measure_from_text(std::string_view text) noexcept {
  for (std::size_t index = 0; index < MEASURE_TEXTS.size(); ++index) {
    if (MEASURE_TEXTS[index] == text) return static_cast<DistanceMeasureType>(index);
  }
  return std::nullopt;
}

// A missing rupture distance is replaced by the hypocentral one, so only Rx and Ry0 can remain
// absent.
DistanceMeasures::DistanceMeasures(double epicentral_km, double hypocentral_km, double joyner_boore_km,
                                   std::optional<double> rupture_km, std::optional<double> rx_km,
                                   std::optional<double> ry0_km)
    : epicentral_km_(epicentral_km),
      hypocentral_km_(hypocentral_km),
      joyner_boore_km_(joyner_boore_km),
      rupture_km_(rupture_km.value_or(hypocentral_km)),
      rx_km_(rx_km),
      ry0_km_(ry0_km) {
  // Tests the stored rupture distance, after the fallback. NaN has to be turned away here, because
  // the later ordering test would be false for it and let it through.
  if (!(finite_non_negative(epicentral_km) && finite_non_negative(hypocentral_km) &&
        finite_non_negative(joyner_boore_km) && finite_non_negative(rupture_km_))) {
    throw ValidationError("Distance measures must be finite and non-negative.");
  }
  // Rx may be negative, unlike the other distances, so only its finiteness is tested.
  if (rx_km && !std::isfinite(*rx_km)) throw ValidationError("Rx must be finite when provided.");
  if (ry0_km && !finite_non_negative(*ry0_km))
    throw ValidationError("Ry0 must be finite and non-negative when provided.");
  // With an epicentral distance of 10 km, a hypocentral distance short by 5e-13 km passes, while
  // 9.999 km is refused.
  if (hypocentral_km + HYPOCENTRAL_SLACK_KM < epicentral_km) {
    throw ValidationError("Hypocentral distance must not be less than epicentral distance.");
  }
}

double DistanceMeasures::value_for(DistanceMeasureType measure) const {
  switch (measure) {
    case DistanceMeasureType::EPICENTRAL:
      return epicentral_km_;
    case DistanceMeasureType::HYPOCENTRAL:
      return hypocentral_km_;
    case DistanceMeasureType::JOYNER_BOORE:
      return joyner_boore_km_;
    case DistanceMeasureType::RUPTURE:
      return rupture_km_;
    case DistanceMeasureType::RX:
      break;
  }
  // Reached for RX alone among the named measures, since the other cases return inside the switch.
  if (!rx_km_) throw ValidationError("Rx is unavailable for a point-event representation.");
  return *rx_km_;
}

DistanceMeasures point_event_distance_measures(const GeoPoint& site, const GeoPoint& hypocenter) noexcept {
  return point_event_distance_measures(GreatCircleOrigin(site), hypocenter);
}

DistanceMeasures point_event_distance_measures(const GreatCircleOrigin& site, const GeoPoint& hypocenter) noexcept {
  // The surface projection of a point event is its epicentre, and its rupture is the hypocentre.
  const double epicentral_km = site.haversine_distance_km(hypocenter);
  // hypocentral_distance_km(site, hypocenter), without measuring the great circle twice.
  const double hypocentral_km = std::hypot(epicentral_km, hypocenter.depth_km() - site.point().depth_km());
  // An epicentral distance of 3 km and a depth difference of 4 km give 3, 5, 3 and 5 km here.
  return DistanceMeasures(epicentral_km, hypocentral_km, epicentral_km, hypocentral_km);
}

}  // namespace velmora
