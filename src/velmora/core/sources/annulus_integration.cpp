#include "velmora/core/sources/annulus_integration.hpp"

#include <algorithm>
#include <cmath>

#include "velmora/core/errors.hpp"

namespace velmora {

// Both counts are formed in double and compared with their cap before any conversion, so a tiny
// step or width is refused instead of overflowing or exhausting memory.
std::size_t polar_ray_count(double angular_step_degrees) {
  const double rays = std::max(12.0, std::ceil(360.0 / angular_step_degrees));
  if (!(rays <= MAX_INTEGRATION_RAYS)) {
    throw ValidationError("Area-source angular step gives more than 36000 integration rays.");
  }
  return static_cast<std::size_t>(rays);
}

std::size_t ring_count(double radial_extent_km, double width_km) {
  const double rings = std::max(1.0, std::ceil(radial_extent_km / width_km));
  if (!(rings <= MAX_INTEGRATION_RINGS)) {
    throw ValidationError("Area-source annulus width gives more than 100000 rings.");
  }
  return static_cast<std::size_t>(rings);
}

}  // namespace velmora
