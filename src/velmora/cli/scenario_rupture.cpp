#include "velmora/cli/scenario_rupture.hpp"

#include <array>
#include <cmath>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/geometry/rupture_surface.hpp"

namespace velmora {
namespace {

// Any length gives the same distances to a site facing the rupture's middle.
constexpr double RUPTURE_LENGTH_KM = 40.0;

// The site sits on the equator, where the rupture surface's projection about it keeps east-west
// distances along the equator as they are.
const GeoPoint SITE(0.0, 0.0);

// The surface point `east_km` east of the site (west when negative), at a depth.
GeoPoint east_of_site(double east_km, double depth_km) {
  return destination_point(SITE, std::abs(east_km), depth_km, east_km < 0.0 ? 270.0 : 90.0);
}

}  // namespace

double ScenarioRupture::middle_depth_km() const noexcept {
  return ztor_km + 0.5 * width_km * std::sin(radians(dip_degrees));
}

DistanceMeasures ScenarioRupture::distances_at(double rjb_km, double hypocentral_depth_km) const {
  if (!(rjb_km >= 0.0 && rjb_km <= MAX_RJB_KM)) {
    throw ValidationError("Rjb must be from 0 to " + format_general(MAX_RJB_KM) + " km.");
  }
  if (!(width_km <= MAX_WIDTH_KM)) {
    throw ValidationError("The rupture's width must be at most " + format_general(MAX_WIDTH_KM) + " km.");
  }
  const double horizontal_width_km = width_km * std::cos(radians(dip_degrees));
  // The trace runs north and the plane dips east: the hanging wall lies east of the lower edge.
  const double trace_east_km = side == RuptureSide::HANGING_WALL ? -(rjb_km + horizontal_width_km) : rjb_km;
  const GeoPoint trace_middle = east_of_site(trace_east_km, 0.0);
  const std::array<GeoPoint, 2> trace{destination_point(trace_middle, 0.5 * RUPTURE_LENGTH_KM, 0.0, 180.0),
                                      destination_point(trace_middle, 0.5 * RUPTURE_LENGTH_KM, 0.0, 0.0)};
  const FaultRuptureSurface surface(trace, ztor_km, ztor_km + width_km * std::sin(radians(dip_degrees)), dip_degrees);
  const GeoPoint hypocenter = east_of_site(trace_east_km + 0.5 * horizontal_width_km, hypocentral_depth_km);
  return finite_rupture_distance_measures(SITE, hypocenter, surface);
}

}  // namespace velmora
