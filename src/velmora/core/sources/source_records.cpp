#include "velmora/core/sources/source_records.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/distributions.hpp"
#include "velmora/core/sources/fault_source.hpp"
#include "velmora/core/sources/point_source.hpp"

namespace velmora {
namespace {

void require_object(const Json& data, const char* what) {
  if (!data.is_object()) throw std::invalid_argument(std::string(what) + " must be a JSON object.");
}

// An optional key: absent gives no value; present, even as null, must hold a text.
std::optional<std::string> optional_text(const Json& data, const char* key) {
  const auto found = data.find(key);
  if (found == data.end()) return std::nullopt;
  return json_to_text(*found);
}

double optional_double(const Json& data, const char* key, double fallback) {
  const auto found = data.find(key);
  return found == data.end() ? fallback : json_to_double(*found);
}

// A rake that may be left out: a missing key and null both mean none.
std::optional<double> optional_rake(const Json& data) {
  const auto found = data.find("rake_degrees");
  if (found == data.end() || found->is_null()) return std::nullopt;
  return json_to_double(*found);
}

// The array under `key`, each record read by `read`.
template <typename Item>
std::vector<Item> items_of(const Json& array, const char* key, Item (*read)(const Json&)) {
  if (!array.is_array()) throw std::invalid_argument("\"" + std::string(key) + "\" must be a JSON array.");
  std::vector<Item> items;
  items.reserve(array.size());
  for (const Json& record : array) items.push_back(read(record));
  return items;
}

template <typename Item>
std::vector<Item> required_items(const Json& data, const char* key, Item (*read)(const Json&)) {
  return items_of(json_required(data, key), key, read);
}

// An optional array of records; absent gives an empty list.
template <typename Item>
std::vector<Item> optional_items(const Json& data, const char* key, Item (*read)(const Json&)) {
  const auto found = data.find(key);
  if (found == data.end()) return {};
  return items_of(*found, key, read);
}

// The Gaussian ring count: an integer, or a number whose fraction is dropped (toward zero). What
// does not fit a 64-bit integer is refused here rather than cast: NaN and values below the range
// with the source's own rule (they are no integer of at least 2), values above it as too large.
std::int64_t optional_annulus_count(const Json& data, std::int64_t fallback) {
  const auto found = data.find("gaussian_annulus_count");
  if (found == data.end()) return fallback;
  if (found->is_number_unsigned()) {
    const auto count = found->get<std::uint64_t>();
    if (count <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(count);
    }
  } else if (found->is_number_integer()) {
    return found->get<std::int64_t>();
  }
  const double count = std::trunc(json_to_double(*found));
  constexpr double LIMIT = 9'223'372'036'854'775'808.0;  // 2^63, the first value beyond the range
  if (count >= LIMIT) {
    throw ValidationError("Gaussian area-source annulus count must not exceed 9223372036854775807.");
  }
  if (!(count >= -LIMIT)) {  // NaN included
    throw ValidationError("Gaussian area-source annulus count must be an integer greater than or equal to 2.");
  }
  return static_cast<std::int64_t>(count);
}

// Braced initialisers evaluate left to right, so the keys are read, and reported, in record order.
DepthWeight depth_item(const Json& record) {
  require_object(record, "Hypocentral-depth item");
  return {json_to_double(json_required(record, "depth_km")), json_to_double(json_required(record, "weight"))};
}

NodalPlane nodal_plane_item(const Json& record) {
  require_object(record, "Nodal-plane item");
  return {json_to_double(json_required(record, "strike_degrees")), json_to_double(json_required(record, "dip_degrees")),
          json_to_double(json_required(record, "rake_degrees")), json_to_double(json_required(record, "weight"))};
}

std::shared_ptr<const ModeledSource> point_source(const Json& data, SourceCommonFields common) {
  return std::make_shared<const PointSource>(PointSource::Fields{
      .common = std::move(common),
      .location = GeoPoint::from_dict(json_required(data, "location")),
      .rake_degrees = optional_rake(data),
      .hypocentral_depth_distribution = optional_items(data, "hypocentral_depth_distribution", depth_item),
      .nodal_plane_distribution = optional_items(data, "nodal_plane_distribution", nodal_plane_item),
  });
}

// The optional keys are read in record order, each falling back to the field's own default.
std::shared_ptr<const ModeledSource> fault_source(const Json& data, SourceCommonFields common) {
  FaultSource::Fields fields{.common = std::move(common), .trace = required_items(data, "trace", GeoPoint::from_dict)};
  fields.upper_depth_km = optional_double(data, "upper_depth_km", fields.upper_depth_km);
  fields.lower_depth_km = optional_double(data, "lower_depth_km", fields.lower_depth_km);
  fields.dip_degrees = optional_double(data, "dip_degrees", fields.dip_degrees);
  fields.rake_degrees = optional_double(data, "rake_degrees", fields.rake_degrees);  // null is no number here
  fields.integration_spacing_km = optional_double(data, "integration_spacing_km", fields.integration_spacing_km);
  return std::make_shared<const FaultSource>(std::move(fields));
}

std::shared_ptr<const ModeledSource> area_source(const Json& data, SourceCommonFields common) {
  AreaSource::Fields fields{.common = std::move(common),
                            .polygon = required_items(data, "polygon", GeoPoint::from_dict)};
  fields.hypocentral_depth_km = optional_double(data, "hypocentral_depth_km", fields.hypocentral_depth_km);
  fields.hypocentral_depth_distribution = optional_items(data, "hypocentral_depth_distribution", depth_item);
  fields.annulus_width_km = optional_double(data, "annulus_width_km", fields.annulus_width_km);
  fields.annulus_angular_step_degrees =
      optional_double(data, "annulus_angular_step_degrees", fields.annulus_angular_step_degrees);
  fields.boundary_expansion_ratio = optional_double(data, "boundary_expansion_ratio", fields.boundary_expansion_ratio);
  // Compared exactly by the source: no case folding.
  fields.occurrence_model = optional_text(data, "occurrence_model").value_or(fields.occurrence_model);
  fields.gaussian_annulus_count = optional_annulus_count(data, fields.gaussian_annulus_count);
  fields.rake_degrees = optional_rake(data);
  fields.nodal_plane_distribution = optional_items(data, "nodal_plane_distribution", nodal_plane_item);
  return std::make_shared<const AreaSource>(std::move(fields));
}

}  // namespace

Json mfd_to_dict(const TruncatedGutenbergRichter& mfd) { return mfd.to_dict(); }

TruncatedGutenbergRichter mfd_from_dict(const Json& data) {
  require_object(data, "MFD data");
  return TruncatedGutenbergRichter({
      .a_value = json_to_double(json_required(data, "a_value")),
      .b_value = json_to_double(json_required(data, "b_value")),
      .min_magnitude = json_to_double(json_required(data, "min_magnitude")),
      .max_magnitude = json_to_double(json_required(data, "max_magnitude")),
      .bin_width = optional_double(data, "bin_width", TruncatedGutenbergRichter::Fields{}.bin_width),
  });
}

std::shared_ptr<const ModeledSource> source_from_dict(const Json& data) {
  require_object(data, "Source data");
  std::string name = json_to_text(json_required(data, "name"));
  std::string source_id = json_to_text(json_required(data, "source_id"));
  std::optional<std::string> tectonic_region = optional_text(data, "tectonic_region");
  SourceCommonFields common{
      .name = std::move(name), .source_id = std::move(source_id), .mfd = mfd_from_dict(json_required(data, "mfd"))};
  if (tectonic_region) common.tectonic_region = std::move(*tectonic_region);

  const std::string type = json_to_text(json_required(data, "type"));
  if (type == "point") return point_source(data, std::move(common));
  if (type == "fault") return fault_source(data, std::move(common));
  if (type == "area") return area_source(data, std::move(common));
  throw ValidationError("Unsupported seismic source type: " + type);
}

}  // namespace velmora
