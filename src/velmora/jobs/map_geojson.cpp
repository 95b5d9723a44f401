/*
 * Turns a hazard map into GeoJSON text by building one JSON tree and writing it out once at the
 * end. Computed points and failures pass through the same two helpers, one for the properties and
 * one for the geometry around them, and differ only in which values are null.
 */
#include "velmora/jobs/map_geojson.hpp"

#include "velmora/core/json_values.hpp"
#include "velmora/core/json_writer.hpp"

namespace velmora {
namespace {

Json optional_number(std::optional<double> value) { return value ? Json(*value) : Json(nullptr); }

Json point_feature(double longitude, double latitude, Json properties) {
  Json feature = Json::object();
  feature["type"] = "Feature";
  // GeoJSON positions are longitude first; swapped numbers would still parse but put the site
  // elsewhere.
  feature["geometry"] = Json{{"type", "Point"}, {"coordinates", Json::array({longitude, latitude})}};
  feature["properties"] = std::move(properties);
  return feature;
}

}  // namespace

std::string map_geojson(const HazardMap& map) {
  // Sharing this lambda gives both kinds of feature the same keys. The rate, period and measure
  // belong to the map, so they are repeated in each feature.
  const auto properties = [&map](const std::string& site_name, Json vs30, Json level, Json unit, Json error) {
    Json fields = Json::object();
    fields["site_name"] = site_name;
    fields["vs30_m_s"] = std::move(vs30);
    fields["intensity_measure"] = map.intensity_measure();
    fields["period_s"] = optional_number(map.period_s());
    fields["annual_exceedance_rate"] = map.annual_exceedance_rate();
    fields["return_period_years"] = map.return_period_years();
    fields["intensity_level"] = std::move(level);
    fields["unit"] = std::move(unit);
    fields["error"] = std::move(error);
    return fields;
  };
  Json features = Json::array();
  for (const HazardMapPoint& point : map.points()) {
    features.push_back(
        point_feature(point.longitude(), point.latitude(),
                      properties(point.site_name(), point.vs30(), point.intensity_level(), map.unit(), nullptr)));
  }
  for (const HazardMapFailure& failure : map.failures()) {
    features.push_back(point_feature(failure.longitude(), failure.latitude(),
                                     properties(failure.site_name(), nullptr, nullptr, nullptr, failure.message())));
  }
  Json collection = Json::object();
  collection["type"] = "FeatureCollection";
  collection["features"] = std::move(features);
  return write_json(collection, {.final_newline = true});
}

}  // namespace velmora
