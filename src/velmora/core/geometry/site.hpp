#pragma once

#include <string>

#include "velmora/core/document_value.hpp"
#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/json_fwd.hpp"

namespace velmora {

// The physical range of Vs30, in m/s, inclusive: the slowest soft soils in site databases are near
// 100 m/s, and the hard-rock reference of the ground-motion models tops out near 3000 m/s. A value
// outside it is a typing slip (0.76 for 760 m/s), never a site.
inline constexpr double MIN_VS30_M_S = 100.0;
inline constexpr double MAX_VS30_M_S = 3000.0;

// The one check of a Vs30 value, for sites and model inputs alike. Throws ValidationError
// "Vs30 must be finite and greater than zero." for NaN, an infinity, zero or a negative value, and
// "Vs30 must be between 100 and 3000 m/s (got <value>)." for any other value outside the range.
void require_plausible_vs30(double vs30_m_s);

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
