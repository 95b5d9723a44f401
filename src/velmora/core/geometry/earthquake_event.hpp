#pragma once

#include <optional>

#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/geometry/rupture_surface.hpp"
#include "velmora/core/interned_text.hpp"

namespace velmora {

// One discrete earthquake of a source: the unit every source yields and the engine integrates.
class EarthquakeEvent {
 public:
  struct Fields {
    InternedText source_id;
    double magnitude = 0.0;
    double annual_rate = 0.0;
    GeoPoint hypocenter{0.0, 0.0};
    // Held by value: a point-source rupture is built per event, and copying a surface never allocates.
    std::optional<FaultRuptureSurface> rupture_surface;
    std::optional<double> rake_degrees;
    std::optional<double> dip_degrees;
    std::optional<double> strike_degrees;
    std::optional<double> ztor_km;
    std::optional<double> width_km;
  };

  explicit EarthquakeEvent(Fields fields);

  const InternedText& source_id() const noexcept { return fields_.source_id; }
  double magnitude() const noexcept { return fields_.magnitude; }
  double annual_rate() const noexcept { return fields_.annual_rate; }
  const GeoPoint& hypocenter() const noexcept { return fields_.hypocenter; }
  // The finite rupture, or null when the source builds none.
  const FaultRuptureSurface* rupture_surface() const noexcept {
    return fields_.rupture_surface ? &*fields_.rupture_surface : nullptr;
  }
  std::optional<double> rake_degrees() const noexcept { return fields_.rake_degrees; }
  std::optional<double> dip_degrees() const noexcept { return fields_.dip_degrees; }
  std::optional<double> strike_degrees() const noexcept { return fields_.strike_degrees; }
  std::optional<double> ztor_km() const noexcept { return fields_.ztor_km; }
  std::optional<double> width_km() const noexcept { return fields_.width_km; }

 private:
  Fields fields_;
};

}  // namespace velmora
