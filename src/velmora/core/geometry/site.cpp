#include "velmora/core/geometry/site.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

bool finite_within(double value, double bound) { return std::isfinite(value) && std::abs(value) <= bound; }

}  // namespace

Site::Site(std::string name, double latitude, double longitude, double vs30)
    : name_(std::move(name)), latitude_(latitude), longitude_(longitude), vs30_(vs30) {
  if (is_blank(name_)) throw ValidationError("Site name must not be empty.");
  if (!finite_within(latitude, 90.0)) throw ValidationError("Latitude must be finite and between -90 and 90 degrees.");
  if (!finite_within(longitude, 180.0)) {
    throw ValidationError("Longitude must be finite and between -180 and 180 degrees.");
  }
  if (!(std::isfinite(vs30) && vs30 > 0.0)) throw ValidationError("Vs30 must be finite and greater than zero.");
}

Json Site::to_dict() const {
  Json data = Json::object();
  data["name"] = name_;
  data["latitude"] = latitude_;
  data["longitude"] = longitude_;
  data["vs30"] = vs30_;
  return data;
}

Site Site::from_dict(const Json& data) {
  if (!data.is_object()) throw std::invalid_argument("Site data must be a JSON object.");
  // Read one key after the other: the first bad value is the one reported.
  std::string name = json_to_text(json_required(data, "name"));
  const double latitude = json_to_double(json_required(data, "latitude"));
  const double longitude = json_to_double(json_required(data, "longitude"));
  const double vs30 = json_to_double(json_required(data, "vs30"));
  return Site(std::move(name), latitude, longitude, vs30);
}

}  // namespace velmora
