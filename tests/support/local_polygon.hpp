#pragma once

#include <vector>

#include "velmora/core/geometry/planar.hpp"

namespace velmora::test {

// A polygon given by its vertices in km east and north of an origin, through the inverse
// mean-latitude projection about it; vertex depths 0.
inline std::vector<GeoPoint> polygon_about(const GeoPoint& origin, const std::vector<PlanarPoint>& vertices_km) {
  std::vector<GeoPoint> polygon;
  for (const PlanarPoint& xy : vertices_km) {
    const LatLon position = from_local_xy_km(origin, xy);
    polygon.emplace_back(position.latitude, position.longitude);
  }
  return polygon;
}

}  // namespace velmora::test
