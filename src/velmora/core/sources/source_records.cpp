#include "velmora/core/sources/source_records.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/sources/distributions.hpp"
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

// An optional array of records, each read by `read`; absent gives an empty list.
template <typename Item>
std::vector<Item> optional_items(const Json& data, const char* key, Item (*read)(const Json&)) {
  const auto found = data.find(key);
  if (found == data.end()) return {};
  if (!found->is_array()) throw std::invalid_argument("\"" + std::string(key) + "\" must be a JSON array.");
  std::vector<Item> items;
  items.reserve(found->size());
  for (const Json& record : *found) items.push_back(read(record));
  return items;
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
  // Kinds of the file format that this version cannot build yet: refused by name rather than
  // reported as unknown (or dropped).
  if (type == "fault" || type == "area") {
    throw ValidationError("Seismic source type \"" + type + "\" is not available yet.");
  }
  throw ValidationError("Unsupported seismic source type: " + type);
}

}  // namespace velmora
