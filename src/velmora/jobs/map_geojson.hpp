#pragma once

#include <string>

#include "velmora/core/hazard/hazard_map.hpp"

namespace velmora {

// A hazard map as a GeoJSON FeatureCollection (longitude, latitude in WGS 84): one Point feature per
// site, the computed sites first and then the failed ones, each group in site order. Properties:
// site_name, vs30_m_s (null for a failure), intensity_measure, period_s (null for PGA),
// annual_exceedance_rate, return_period_years, intensity_level and unit (null for a failure), and
// error (null for a computed site, the failure's message otherwise). Numbers are written in their
// shortest round-trip form; the text is indented and ends with a line feed.
std::string map_geojson(const HazardMap& map);

}  // namespace velmora
