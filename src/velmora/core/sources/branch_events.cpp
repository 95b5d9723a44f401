/*
 * Checks a source's optional rake and completes an event with a rupture derived from its
 * hypocentre, magnitude and nodal plane.
 */
#include "velmora/core/sources/branch_events.hpp"

#include <cmath>

#include "velmora/core/errors.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/rupture_surface.hpp"

namespace velmora {

std::optional<double> checked_optional_rake(std::optional<double> rake_degrees) {
  // The negated range also refuses a NaN.
  if (rake_degrees && !(*rake_degrees >= -180.0 && *rake_degrees <= 180.0)) {
    throw ValidationError("Rake must be between -180 and 180 degrees when provided.");
  }
  return rake_degrees;
}

void add_point_source_rupture(EarthquakeEvent::Fields& event) {
  const double dip_degrees = event.dip_degrees.value();
  const FaultRuptureSurface& rupture = event.rupture_surface.emplace(point_source_wc1994_surface({
      .hypocenter = event.hypocenter,
      .magnitude = event.magnitude,
      .strike_degrees = event.strike_degrees.value(),
      .dip_degrees = dip_degrees,
      .rake_degrees = event.rake_degrees,
  }));
  event.ztor_km = rupture.upper_depth_km();
  // Vertical extent turned into length along the dip: from 5 to 15 km deep at 30 degrees, 10 / 0.5
  // = 20 km.
  event.width_km = (rupture.lower_depth_km() - rupture.upper_depth_km()) / std::sin(radians(dip_degrees));
}

}  // namespace velmora
