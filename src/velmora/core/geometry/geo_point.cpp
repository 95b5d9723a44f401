#include "velmora/core/geometry/geo_point.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "velmora/core/errors.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

double squared_sine(double angle) {
  const double sine = std::sin(angle);
  return sine * sine;
}

}  // namespace

GeoPoint::GeoPoint(double latitude, double longitude, double depth_km)
    : latitude_(latitude), longitude_(longitude), depth_km_(depth_km) {
  // Every finiteness test runs before any range test, so a NaN is reported as such and never
  // as an out-of-range value.
  if (!std::isfinite(latitude)) throw ValidationError("Latitude must be finite.");
  if (!std::isfinite(longitude)) throw ValidationError("Longitude must be finite.");
  if (!std::isfinite(depth_km)) throw ValidationError("Depth must be finite.");
  if (latitude < -90.0 || latitude > 90.0) throw ValidationError("Latitude must be between -90 and 90 degrees.");
  if (longitude < -180.0 || longitude > 180.0) {
    throw ValidationError("Longitude must be between -180 and 180 degrees.");
  }
  // -0.0 is not below zero and is accepted.
  if (depth_km < 0.0) throw ValidationError("Depth must not be negative.");
}

Json GeoPoint::to_dict() const {
  Json data = Json::object();
  data["latitude"] = latitude_;
  data["longitude"] = longitude_;
  data["depth_km"] = depth_km_;
  return data;
}

GeoPoint GeoPoint::from_dict(const DocumentValue& data) {
  data.require_object({"latitude", "longitude", "depth_km"});
  // Read one key after the other: the first bad value is the one reported.
  const double latitude = data.at("latitude").number_or_numeric_text();
  const double longitude = data.at("longitude").number_or_numeric_text();
  const std::optional<DocumentValue> depth = data.member("depth_km");
  const double depth_km = depth ? depth->number_or_numeric_text() : 0.0;
  return data.at_path([&] { return GeoPoint(latitude, longitude, depth_km); });
}

double haversine_distance_km(const GeoPoint& a, const GeoPoint& b) noexcept {
  return GreatCircleOrigin(a).haversine_distance_km(b);
}

GreatCircleOrigin::GreatCircleOrigin(const GeoPoint& point) noexcept
    : point_(point), latitude_radians_(radians(point.latitude())), latitude_cosine_(std::cos(latitude_radians_)) {}

double GreatCircleOrigin::haversine_distance_km(const GeoPoint& other) const noexcept {
  const double latitude = radians(other.latitude());
  // The raw longitude difference, not wrapped: sin² is periodic, so points either side of the
  // 180° meridian still come out close together.
  const double delta_longitude = radians(other.longitude() - point_.longitude());
  const double h = squared_sine((latitude - latitude_radians_) / 2.0) +
                   latitude_cosine_ * std::cos(latitude) * squared_sine(delta_longitude / 2.0);
  // Rounding can push h just above 1 for antipodal points, where asin would give NaN.
  return 2.0 * EARTH_RADIUS_KM * std::asin(std::min(1.0, std::sqrt(h)));
}

double hypocentral_distance_km(const GeoPoint& a, const GeoPoint& b) noexcept {
  return std::hypot(haversine_distance_km(a, b), b.depth_km() - a.depth_km());
}

Json points_to_json(std::span<const GeoPoint> points) {
  Json array = Json::array();
  for (const GeoPoint& point : points) array.push_back(point.to_dict());
  return array;
}

}  // namespace velmora
