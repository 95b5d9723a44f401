#pragma once

#include <string>

#include "velmora/core/document_value.hpp"
#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/json_fwd.hpp"

namespace velmora {

// An engineering site. It has no depth: in distance calculations it is the surface point
// (latitude, longitude, 0).
class Site {
 public:
  Site(std::string name, double latitude, double longitude, double vs30);

  const std::string& name() const noexcept { return name_; }
  double latitude() const noexcept { return latitude_; }
  double longitude() const noexcept { return longitude_; }
  double vs30() const noexcept { return vs30_; }

  GeoPoint point() const { return GeoPoint(latitude_, longitude_, 0.0); }

  // {"name", "latitude", "longitude", "vs30"}, all four required when read, no other key; failures
  // are reported at the record's path.
  Json to_dict() const;
  static Site from_dict(const DocumentValue& data);

 private:
  std::string name_;
  double latitude_;
  double longitude_;
  double vs30_;
};

}  // namespace velmora
