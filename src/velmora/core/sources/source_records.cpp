#include "velmora/core/sources/source_records.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// The keys of each record, in the order they are written.
constexpr std::string_view COMMON_KEYS[] = {"type", "name", "source_id", "tectonic_region", "mfd"};
constexpr std::string_view POINT_KEYS[] = {"location", "rake_degrees", "hypocentral_depth_distribution",
                                           "nodal_plane_distribution"};
constexpr std::string_view FAULT_KEYS[] = {"trace",       "upper_depth_km", "lower_depth_km",
                                           "dip_degrees", "rake_degrees",   "integration_spacing_km"};
constexpr std::string_view AREA_KEYS[] = {"polygon",
                                          "hypocentral_depth_km",
                                          "hypocentral_depth_distribution",
                                          "annulus_width_km",
                                          "annulus_angular_step_degrees",
                                          "boundary_expansion_ratio",
                                          "occurrence_model",
                                          "gaussian_annulus_count",
                                          "rake_degrees",
                                          "nodal_plane_distribution"};

// An optional key: absent gives no value; present, even as null, must hold a text.
std::optional<std::string> optional_text(const DocumentValue& data, std::string_view key) {
  const std::optional<DocumentValue> found = data.member(key);
  if (!found) return std::nullopt;
  return found->text_or_number();
}

// An optional number: absent gives the fallback; present, even as null, must hold a number.
double optional_double(const DocumentValue& data, std::string_view key, double fallback) {
  const std::optional<DocumentValue> found = data.member(key);
  return found ? found->number_or_numeric_text() : fallback;
}

// A rake that may be left out: a missing key and null both mean none.
std::optional<double> optional_rake(const DocumentValue& data) {
  const std::optional<DocumentValue> found = data.find("rake_degrees");
  if (!found) return std::nullopt;
  return found->number_or_numeric_text();
}

// The elements of an array, each record read by `read`.
template <typename Item>
std::vector<Item> items_of(const DocumentValue& array, Item (*read)(const DocumentValue&)) {
  std::vector<Item> items;
  for (const DocumentValue& record : array.elements()) items.push_back(read(record));
  return items;
}

// An optional array of records; absent gives an empty list.
template <typename Item>
std::vector<Item> optional_items(const DocumentValue& data, std::string_view key, Item (*read)(const DocumentValue&)) {
  const std::optional<DocumentValue> found = data.member(key);
  if (!found) return {};
  return items_of(*found, read);
}

// The Gaussian ring count: an integer, or a number whose fraction is dropped (toward zero). What
// does not fit a 64-bit integer is refused here rather than cast: NaN and values below the range
// with the source's own rule (they are no integer of at least 2), values above it as too large.
std::int64_t optional_annulus_count(const DocumentValue& data, std::int64_t fallback) {
  const std::optional<DocumentValue> found = data.member("gaussian_annulus_count");
  if (!found) return fallback;
  const Json& value = found->json();
  if (value.is_number_unsigned()) {
    const auto count = value.get<std::uint64_t>();
    if (count <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(count);
    }
  } else if (value.is_number_integer()) {
    return value.get<std::int64_t>();
  }
  const double count = std::trunc(found->number_or_numeric_text());
  constexpr double LIMIT = 9'223'372'036'854'775'808.0;  // 2^63, the first value beyond the range
  if (count >= LIMIT) found->fail("Gaussian area-source annulus count must not exceed 9223372036854775807");
  if (!(count >= -LIMIT)) {  // NaN included
    found->fail("Gaussian area-source annulus count must be an integer greater than or equal to 2");
  }
  return static_cast<std::int64_t>(count);
}

// Braced initialisers evaluate left to right, so the keys are read, and reported, in record order.
DepthWeight depth_item(const DocumentValue& record) {
  record.require_object({"depth_km", "weight"});
  return {record.at("depth_km").number_or_numeric_text(), record.at("weight").number_or_numeric_text()};
}

NodalPlane nodal_plane_item(const DocumentValue& record) {
  record.require_object({"strike_degrees", "dip_degrees", "rake_degrees", "weight"});
  return {record.at("strike_degrees").number_or_numeric_text(), record.at("dip_degrees").number_or_numeric_text(),
          record.at("rake_degrees").number_or_numeric_text(), record.at("weight").number_or_numeric_text()};
}

// Each kind reads its own keys, then builds the source, whose rules are reported at the record.
template <typename Source>
std::shared_ptr<const ModeledSource> built(const DocumentValue& data, typename Source::Fields fields) {
  return data.at_path([&] { return std::make_shared<const Source>(std::move(fields)); });
}

std::shared_ptr<const ModeledSource> point_source(const DocumentValue& data, SourceCommonFields common) {
  return built<PointSource>(
      data, {
                .common = std::move(common),
                .location = GeoPoint::from_dict(data.at("location")),
                .rake_degrees = optional_rake(data),
                .hypocentral_depth_distribution = optional_items(data, "hypocentral_depth_distribution", depth_item),
                .nodal_plane_distribution = optional_items(data, "nodal_plane_distribution", nodal_plane_item),
            });
}

// The optional keys are read in record order, each falling back to the field's own default.
std::shared_ptr<const ModeledSource> fault_source(const DocumentValue& data, SourceCommonFields common) {
  FaultSource::Fields fields{.common = std::move(common), .trace = items_of(data.at("trace"), GeoPoint::from_dict)};
  fields.upper_depth_km = optional_double(data, "upper_depth_km", fields.upper_depth_km);
  fields.lower_depth_km = optional_double(data, "lower_depth_km", fields.lower_depth_km);
  fields.dip_degrees = optional_double(data, "dip_degrees", fields.dip_degrees);
  fields.rake_degrees = optional_double(data, "rake_degrees", fields.rake_degrees);  // null is no number here
  fields.integration_spacing_km = optional_double(data, "integration_spacing_km", fields.integration_spacing_km);
  return built<FaultSource>(data, std::move(fields));
}

std::shared_ptr<const ModeledSource> area_source(const DocumentValue& data, SourceCommonFields common) {
  AreaSource::Fields fields{.common = std::move(common), .polygon = items_of(data.at("polygon"), GeoPoint::from_dict)};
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
  return built<AreaSource>(data, std::move(fields));
}

struct SourceKind {
  std::string_view type;
  std::span<const std::string_view> keys;  // besides the common ones
  std::shared_ptr<const ModeledSource> (*read)(const DocumentValue&, SourceCommonFields);
};

constexpr SourceKind SOURCE_KINDS[] = {
    {"point", POINT_KEYS, point_source},
    {"fault", FAULT_KEYS, fault_source},
    {"area", AREA_KEYS, area_source},
};

const SourceKind* kind_named(std::string_view type) {
  for (const SourceKind& kind : SOURCE_KINDS) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

}  // namespace

Json mfd_to_dict(const TruncatedGutenbergRichter& mfd) { return mfd.to_dict(); }

TruncatedGutenbergRichter mfd_from_dict(const DocumentValue& data) {
  data.require_object({"a_value", "b_value", "min_magnitude", "max_magnitude", "bin_width"});
  const TruncatedGutenbergRichter::Fields fields{
      .a_value = data.at("a_value").number_or_numeric_text(),
      .b_value = data.at("b_value").number_or_numeric_text(),
      .min_magnitude = data.at("min_magnitude").number_or_numeric_text(),
      .max_magnitude = data.at("max_magnitude").number_or_numeric_text(),
      .bin_width = optional_double(data, "bin_width", TruncatedGutenbergRichter::Fields{}.bin_width),
  };
  return data.at_path([&] { return TruncatedGutenbergRichter(fields); });
}

std::shared_ptr<const ModeledSource> source_from_dict(const DocumentValue& data) {
  // The keys are checked first, so that a misspelt key is reported as such rather than as the
  // required key it was meant to be.
  const std::optional<DocumentValue> type_member = data.member("type");
  const SourceKind* kind = type_member && type_member->json().is_string()
                               ? kind_named(type_member->json().get_ref<const std::string&>())
                               : nullptr;
  if (kind) {
    data.require_object(COMMON_KEYS, kind->keys);
  } else if (!data.json().is_object()) {
    data.fail("must be an object");
  }

  std::string name = data.at("name").text_or_number();
  std::string source_id = data.at("source_id").text_or_number();
  std::optional<std::string> tectonic_region = optional_text(data, "tectonic_region");
  SourceCommonFields common{
      .name = std::move(name), .source_id = std::move(source_id), .mfd = mfd_from_dict(data.at("mfd"))};
  if (tectonic_region) common.tectonic_region = std::move(*tectonic_region);

  const DocumentValue type = data.at("type");
  const std::string type_text = type.text_or_number();
  if (!kind) {
    throw ValidationError(type.path() + ": Unsupported seismic source type: " + type_text);
  }
  return kind->read(data, std::move(common));
}

}  // namespace velmora
