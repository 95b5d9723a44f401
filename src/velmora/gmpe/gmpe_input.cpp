#include "velmora/gmpe/gmpe_input.hpp"

#include <cmath>
#include <string>

#include "velmora/core/errors.hpp"
#include "velmora/core/geometry/site.hpp"

namespace velmora {
namespace {

bool is_member(DistanceMeasureType measure) noexcept {
  switch (measure) {
    case DistanceMeasureType::EPICENTRAL:
    case DistanceMeasureType::HYPOCENTRAL:
    case DistanceMeasureType::JOYNER_BOORE:
    case DistanceMeasureType::RUPTURE:
    case DistanceMeasureType::RX:
      return true;
  }
  return false;
}

void require_non_negative_when_present(const std::optional<double>& value, const char* label) {
  if (value && !(std::isfinite(*value) && *value >= 0.0)) {
    throw ValidationError(std::string(label) + " must be finite and non-negative when provided.");
  }
}

// Checks the fields in the documented order and returns the distance measure as an enumerator.
// `backarc` and `vs30_measured` are typed bool here, so their "must be boolean" rules cannot fail
// at this point; readers of untyped data apply them while converting.
// Nothing here allocates unless a rule fails or the measure comes as text: the hazard engine
// builds one input per event.
std::optional<DistanceMeasureType> validated_measure(const GmpeInput::Fields& fields) {
  if (!std::isfinite(fields.magnitude)) throw ValidationError("Magnitude must be finite.");
  if (!std::isfinite(fields.distance_km)) throw ValidationError("Distance must be finite.");
  std::optional<DistanceMeasureType> measure;
  if (fields.distance_measure) measure = to_distance_measure_type(*fields.distance_measure);
  if (fields.distance_km < 0.0 && measure != DistanceMeasureType::RX) {
    throw ValidationError("Distance must be non-negative unless the selected measure is Rx.");
  }
  require_plausible_vs30(fields.vs30_m_s);
  if (fields.rake_degrees && !std::isfinite(*fields.rake_degrees)) {
    throw ValidationError("Rake must be finite when provided.");
  }
  if (fields.dip_degrees && !(*fields.dip_degrees > 0.0 && *fields.dip_degrees <= 90.0)) {
    throw ValidationError("Dip must be in the interval (0, 90] degrees.");
  }
  require_non_negative_when_present(fields.ztor_km, "Ztor");
  require_non_negative_when_present(fields.width_km, "Rupture width");
  require_non_negative_when_present(fields.z1pt0_m, "Z1.0");
  require_non_negative_when_present(fields.z2pt5_km, "Z2.5");
  require_non_negative_when_present(fields.hypocentral_depth_km, "Hypocentral depth");
  return measure;
}

}  // namespace

DistanceMeasureType to_distance_measure_type(const DistanceMeasureValue& measure) {
  std::optional<DistanceMeasureType> converted;
  if (const auto* text = std::get_if<std::string>(&measure)) {
    converted = distance_measure_from_text(*text);
  } else if (is_member(std::get<DistanceMeasureType>(measure))) {
    converted = std::get<DistanceMeasureType>(measure);
  }
  if (!converted) throw ValidationError("Unsupported GMPE distance measure.");
  return *converted;
}

GmpeInput::GmpeInput(const Fields& fields)
    : magnitude_(fields.magnitude),
      distance_km_(fields.distance_km),
      vs30_m_s_(fields.vs30_m_s),
      distances_(fields.distances),
      distance_measure_(validated_measure(fields)),
      rake_degrees_(fields.rake_degrees),
      dip_degrees_(fields.dip_degrees),
      ztor_km_(fields.ztor_km),
      width_km_(fields.width_km),
      z1pt0_m_(fields.z1pt0_m),
      z2pt5_km_(fields.z2pt5_km),
      vs30_measured_(fields.vs30_measured),
      hypocentral_depth_km_(fields.hypocentral_depth_km),
      backarc_(fields.backarc) {}

}  // namespace velmora
