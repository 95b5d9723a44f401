#pragma once

#include "velmora/core/geometry/distance_measures.hpp"

namespace velmora {

// The farthest a site is placed from a rupture, and the widest rupture, km: together they keep the
// site and the rupture well within a half circumference of each other, where the rupture surface's
// projection about the site holds.
inline constexpr double MAX_RJB_KM = 10000.0;
inline constexpr double MAX_WIDTH_KM = 1000.0;

// Where a site lies across the strike of a rupture: beyond its lower edge over the hanging wall
// (Rx > 0), or before its trace on the footwall (Rx < 0).
enum class RuptureSide { HANGING_WALL, FOOTWALL };

// The rupture `velmora-gmpe` measures a finite-rupture model's site to: a plane from the top depth
// down-dip over its width, vertical and strike-slip unless told otherwise. The site faces the middle
// of its length, so Ry0 is 0 and the length changes no distance.
struct ScenarioRupture {
  double ztor_km = 0.0;
  double width_km = 10.0;
  double dip_degrees = 90.0;
  RuptureSide side = RuptureSide::HANGING_WALL;

  // The depth of the rupture's middle, km: the hypocentre's unless one is given.
  double middle_depth_km() const noexcept;

  // The distances of the site at Joyner-Boore distance `rjb_km` from the rupture on its side, from a
  // hypocentre at the given depth below the middle of the rupture, measured by the library's rupture
  // surface. Rjb must be from 0 to MAX_RJB_KM, the width at most MAX_WIDTH_KM; the rupture's own
  // rules follow.
  DistanceMeasures distances_at(double rjb_km, double hypocentral_depth_km) const;
};

}  // namespace velmora
