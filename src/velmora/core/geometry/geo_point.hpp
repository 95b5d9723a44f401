#pragma once

#include <span>

#include "velmora/core/document_value.hpp"
#include "velmora/core/json_fwd.hpp"

namespace velmora {

// Mean Earth radius; every spherical formula and local projection uses it.
inline constexpr double EARTH_RADIUS_KM = 6371.0088;

// A point on or below the Earth's surface: decimal degrees on a spherical Earth, depth in km
// below the surface (positive downwards).
class GeoPoint {
 public:
  GeoPoint(double latitude, double longitude, double depth_km = 0.0);

  double latitude() const noexcept { return latitude_; }
  double longitude() const noexcept { return longitude_; }
  double depth_km() const noexcept { return depth_km_; }

  // {"latitude", "longitude", "depth_km"}, all three always written.
  Json to_dict() const;
  // "latitude" and "longitude" required, "depth_km" optional (0.0); numbers or numeric texts; no
  // other key. Failures are reported at the record's path.
  static GeoPoint from_dict(const DocumentValue& data);

  friend bool operator==(const GeoPoint&, const GeoPoint&) = default;

 private:
  double latitude_;
  double longitude_;
  double depth_km_;
};

// A list of points as an array of their dictionary forms, in order.
Json points_to_json(std::span<const GeoPoint> points);

// Great-circle distance along the surface (depths ignored), haversine formula.
double haversine_distance_km(const GeoPoint& a, const GeoPoint& b) noexcept;

// A point from which many great-circle distances are measured, such as a site: its latitude's
// cosine is taken once, and every distance has the bits of haversine_distance_km from the point.
class GreatCircleOrigin {
 public:
  explicit GreatCircleOrigin(const GeoPoint& point) noexcept;

  const GeoPoint& point() const noexcept { return point_; }
  double haversine_distance_km(const GeoPoint& other) const noexcept;

 private:
  GeoPoint point_;
  double latitude_radians_;
  double latitude_cosine_;
};

// Straight-line distance combining the great-circle distance with the depth difference.
double hypocentral_distance_km(const GeoPoint& a, const GeoPoint& b) noexcept;

}  // namespace velmora
