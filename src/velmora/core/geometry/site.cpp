/*
 * Turns site records into checked sites and back. The constructor holds the checks and from_dict
 * ends in it, so a site read from a document meets the same limits as one built directly.
 */
#include "velmora/core/geometry/site.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

// The bound itself passes: with 90.0, a latitude of -90 is accepted and 90.1 is not.
bool finite_within(double value, double bound) { return std::isfinite(value) && std::abs(value) <= bound; }

}  // namespace

void require_plausible_vs30(double vs30_m_s) {
  // Has to precede the range test: NaN compares false with both limits and would pass there.
  if (!(std::isfinite(vs30_m_s) && vs30_m_s > 0.0)) throw ValidationError("Vs30 must be finite and greater than zero.");
  if (vs30_m_s < MIN_VS30_M_S || vs30_m_s > MAX_VS30_M_S) {
    throw ValidationError("Vs30 must be between " + format_general(MIN_VS30_M_S) + " and " +
                          format_general(MAX_VS30_M_S) + " m/s (got " + format_general(vs30_m_s) + ").");
  }
}

Site::Site(std::string name, double latitude, double longitude, double vs30)
    : name_(std::move(name)), latitude_(latitude), longitude_(longitude), vs30_(vs30) {
  // Tests the member, because the parameter has already been moved from.
  if (is_blank(name_)) throw ValidationError("Site name must not be empty.");
  if (!finite_within(latitude, 90.0)) throw ValidationError("Latitude must be finite and between -90 and 90 degrees.");
  if (!finite_within(longitude, 180.0)) {
    throw ValidationError("Longitude must be finite and between -180 and 180 degrees.");
  }
  require_plausible_vs30(vs30);
}

Json Site::to_dict() const {
  // These keys must match the ones from_dict requires, or a written site could not be read back.
  Json data = Json::object();
  data["name"] = name_;
  data["latitude"] = latitude_;
  data["longitude"] = longitude_;
  data["vs30"] = vs30_;
  return data;
}

Site Site::from_dict(const DocumentValue& data) {
  data.require_object({"name", "latitude", "longitude", "vs30"});
  // Read one key after the other: the first bad value is the one reported.
  std::string name = data.at("name").text_or_number();
  const double latitude = data.at("latitude").number_or_numeric_text();
  const double longitude = data.at("longitude").number_or_numeric_text();
  const double vs30 = data.at("vs30").number_or_numeric_text();
  // Constructing inside at_path ties a failed range check to the record; the lambda gives up the
  // name, so it suits a single call.
  return data.at_path([&] { return Site(std::move(name), latitude, longitude, vs30); });
}

}  // namespace velmora
